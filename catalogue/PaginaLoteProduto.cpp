/*
 * Lists the lots of the product on screen and edits the code, expiry and quantity of one lot at a
 * time. TEditorLinhas receives the page's steps as callbacks: mostra() fills the editors from a
 * row, trava() opens or closes them to typing, and grava() and exclui() check the data before they
 * write or delete. The product is noted in produtoEditado_ when an edit starts, and the lot is
 * saved under that one. The lot code is disabled during an alteration, so the paths that add,
 * abandon or reopen enable it again.
 */
#include "catalogue/PaginaLoteProduto.h"

#include "catalogue/ControlesPagina.h"
#include "catalogue/ListasProduto.h"
#include "catalogue/LotesProduto.h"
#include "catalogue/uFrmCadastroProdutos.h"
#include "platform/core/Format.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_mensagens.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;

namespace {

// The lot quantity as its editor shows it ("#,##0.##").
QString formataQtdLote(const Decimal& d) {
    // Rounds to two decimals, then drops trailing zeros: 12.50 shows one decimal and 3.00 none.
    // qMax keeps the number of decimals from falling below zero.
    const Decimal r = d.rounded(2, Rounding::HalfUp).normalized();
    return formatDecimal(r, qMax(0, r.scale()), Rounding::HalfUp);
}

} // namespace

TPaginaLoteProduto::TPaginaLoteProduto(QWidget* pagina, TFrmCadastroProdutos& janela)
    : QObject(pagina), janela_(janela) {
    TEditorLinhas::Passos passos;
    passos.temDono = [this] { return janela_.CodigoProdutoAtual().has_value(); };
    passos.consulta = [this] { return LinhasLotes(janela_.Conexao(), janela_.CodigoProdutoAtual()); };
    passos.mostra = [this](int linha) { mostra(linha); };
    passos.trava = [this](bool livre) { trava(livre); };
    passos.inclusao = [this] {
        // A product must be on screen here, as its code is read without a fallback.
        produtoEditado_ = *janela_.CodigoProdutoAtual();
        mostra(-1);
        // An earlier alteration may have left the lot code disabled.
        lote->setEnabled(true);
        lote->setFocus();
    };
    passos.alteracao = [this] { alteracao(); };
    passos.grava = [this](std::optional<qint64> pk) { return grava(pk); };
    passos.exclui = [this](qint64 pk) { return exclui(pk); };
    passos.abandono = [this] { lote->setEnabled(true); };
    // exclui() sets the same flag itself after a deletion.
    passos.gravado = [this] { janela_.Controle_Alterado_Incluido_Delete = true; };
    TEditorLinhas::Desenho desenho{"GridLote",
                                   "TabelaLote",
                                   {{QStringLiteral("lote"), QStringLiteral("Lote")},
                                    {QStringLiteral("validade"), QStringLiteral("Validade")},
                                    {QStringLiteral("qtd"), QStringLiteral("QTD")}},
                                   {"Incluir3", "Excluir3", "Alterar3", "Salvar3", "Abandonar3"}};
    desenho.alturaBotoes = 0;
    desenho.esticaBotoes = true;
    desenho.alturaLinha = 22;
    desenho.travaGrade = false;
    desenho.janela = &janela_;
    editor = new TEditorLinhas(pagina, desenho, std::move(passos), TextosEstoqueProduto());
    TabelaLote = editor->modelo;
    GridLote = editor->grade;
    GridLote->setIconSize(QSize(32, 20));
    editor->copiaBotoes(Incluir3, Excluir3, Alterar3, Salvar3, Abandonar3);

    // The page must already have a vertical layout. The buttons come first, then the editors, and
    // the grid takes the remaining height.
    auto* pl = static_cast<QVBoxLayout*>(pagina->layout());
    pl->addLayout(editor->painelBotoes);
    auto* el = new QGridLayout;
    lote = CriaLote("lote");
    validade = CriaData("validade");
    qtd_lote = new QLineEdit;
    qtd_lote->setObjectName(QStringLiteral("qtd_lote"));
    qtd_lote->setAlignment(Qt::AlignRight);
    InstalaFiltroDecimal(qtd_lote);
    el->addWidget(Rotulo(QStringLiteral("Lote"), lote), 0, 0);
    el->addWidget(Rotulo(QStringLiteral("Validade"), validade), 0, 1);
    el->addWidget(Rotulo(QStringLiteral("QTD"), qtd_lote), 0, 2);
    el->addWidget(lote, 1, 0);
    el->addWidget(validade, 1, 1);
    el->addWidget(qtd_lote, 1, 2);
    // An empty fourth column takes the spare width and keeps the editors together on the left.
    el->setColumnStretch(3, 1);
    pl->addLayout(el);
    pl->addWidget(GridLote, 1);
    trava(false);
}

void TPaginaLoteProduto::abre() {
    if (!janela_.CodigoProdutoAtual())
        return;
    // A row still open may be an alteration, which had disabled the lot code.
    if (editor->editando())
        lote->setEnabled(true);
    editor->abre();
}

// Prefers the product code stored in the row, then the product on screen, then 0.
qint64 TPaginaLoteProduto::produtoDaLinha(int linha) const {
    return CampoInteiro(TabelaLote, linha, "codigo_produto")
        .value_or(janela_.CodigoProdutoAtual().value_or(0));
}

void TPaginaLoteProduto::mostra(int linha) {
    lote->setText(CampoTexto(TabelaLote, linha, "lote"));
    const int fv = TabelaLote->fieldIndex(QStringLiteral("validade"));
    // Row -1 is passed when a lot is added, so the row is checked before its date is read; the
    // expiry is then left empty.
    const bool tem = linha >= 0 && linha < TabelaLote->rowCount();
    const auto d = tem && fv >= 0 ? TabelaLote->date(linha, fv) : std::nullopt;
    validade->setText(d ? formatDate(*d) : QString());
    const auto q = CampoQuantia(TabelaLote, linha, "qtd");
    qtd_lote->setText(q ? formataQtdLote(*q) : QString());
    // Shows a long lot code from its beginning.
    lote->setCursorPosition(0);
}

// The editors take typing only while a lot is added or altered.
void TPaginaLoteProduto::trava(bool livre) {
    // Read-only is separate from the enabled state: during an alteration the lot code is open
    // here, yet stays disabled through alteracao().
    for (QLineEdit* e : {lote, validade, qtd_lote})
        e->setReadOnly(!livre);
}

void TPaginaLoteProduto::alteracao() {
    const int linha = editor->linhaAtual();
    produtoEditado_ = produtoDaLinha(linha);
    // The editors are refilled from the row first, because the next step reads the quantity back
    // from its text: 1.500 becomes 1500. An empty quantity stays empty.
    mostra(linha);
    // The quantity is typed over in its plain form, without thousands dots.
    if (const auto q = parseScreenDecimal(qtd_lote->text()))
        qtd_lote->setText(
            formatDecimalPlain(q->normalized(), qMax(0, q->normalized().scale()), Rounding::HalfUp));
    // The lot's code stays; its expiry and quantity change.
    lote->setEnabled(false);
    validade->setFocus();
}

// Returns no value when a check fails: the message is shown, the focus is in the editor concerned
// and nothing has been written.
std::optional<qint64> TPaginaLoteProduto::grava(std::optional<qint64> pk) {
    TLoteProduto l;
    l.pk = pk;
    l.codigo_produto = produtoEditado_;
    l.lote = lote->text();
    l.validade = parseScreenDate(validade->text());
    // The column keeps two decimals: a quantity that rounds to nothing is no quantity.
    if (const auto q = parseScreenDecimal(qtd_lote->text()))
        l.qtd = q->rounded(2, Rounding::HalfUp);
    // The check sees the rounded quantity: 0.004 arrives as 0.00, while 0.005 arrives as 0.01.
    if (const auto falha = ChecaLote(l)) {
        // This local name hides the member editor within the block. A control name other than the
        // two tested leads to the quantity.
        QWidget* editor = falha->controle == QLatin1String("lote")       ? static_cast<QWidget*>(lote)
                          : falha->controle == QLatin1String("validade") ? static_cast<QWidget*>(validade)
                                                                         : static_cast<QWidget*>(qtd_lote);
        editor->setFocus();
        Alerta(falha->mensagem);
        return std::nullopt;
    }
    return GravaLote(janela_.Conexao(), l);
}

// The refusal is looked up with the current row's product and lot, while the deletion uses pk, so
// both must mean the same row.
bool TPaginaLoteProduto::exclui(qint64 pk) {
    const int linha = editor->linhaAtual();
    const QString recusa =
        RecusaExclusaoLote(janela_.Conexao(), produtoDaLinha(linha), CampoTexto(TabelaLote, linha, "lote"));
    // An empty text means that nothing stands against the deletion; otherwise the text is the
    // message to show.
    if (!recusa.isEmpty()) {
        Alerta(recusa);
        return false;
    }
    ExcluiLote(janela_.Conexao(), pk);
    // Set only once the deletion has returned, so a refused one leaves the flag as it was.
    janela_.Controle_Alterado_Incluido_Delete = true;
    return true;
}
