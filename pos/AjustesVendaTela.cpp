/*
 * Turns edits in the product grid and clicks on the sale type into calls to the sale's rules, then
 * brings the screen back in step with what they did. An edited cell's row becomes the line's key,
 * the rule runs with parameters read for that edit, and its result goes to Apos, which shows the
 * totals, rereads the grid and places the cursor. A type change takes another path: the sale is
 * repriced, the grid reread and the total taken again. No state is kept between events except the
 * reference to the sale window, which is also the parent object.
 */
#include "pos/AjustesVendaTela.h"

#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"
#include "pos/ItensVenda.h"
#include "pos/LinhaVenda.h"
#include "pos/PaginasVenda.h"
#include "pos/PainelCabecalhoVenda.h"
#include "pos/RepreciaVenda.h"
#include "pos/uFrmInclusaoVendas.h"
#include "shell/funcoes_mensagens.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QLineEdit>

namespace tulvar::pos {

// The header and the product page are dereferenced here, so the window must have built both before
// it makes this object.
TAjustesVendaTela::TAjustesVendaTela(TFrmInclusaoVendas& tela) : QObject(&tela), tela_(tela) {
    // After the header has taken the choice (connected before).
    ui::connectGuarded(tela_.Cabecalho->tipo, &QButtonGroup::idClicked, this, [this] { tipoClick(); });
    tela_.tipoClick = [this] { tipoClick(true); };
    TModeloGradeVenda* m = Pagina().Modelo();
    m->defineTratador(QStringLiteral("GridTmpVendas2_desconto"), [this](int l, const QString& t) {
        GridTmpVendas2_descontoPropertiesEditValueChanged(l, t);
    });
    m->defineTratador(QStringLiteral("GridTmpVendas2_ml"),
                      [this](int l, const QString& t) { GridTmpVendas2_mlPropertiesEditValueChanged(l, t); });
    m->defineTratador(QStringLiteral("GridTmpVendas2_Perfil"), [this](int l, const QString& t) {
        GridTmpVendas2_PerfilPropertiesEditValueChanged(l, t);
    });
    ui::connectGuarded(Pagina().Grid(), &QAbstractItemView::clicked, this,
                       [this](const QModelIndex& i) { GridTmpVendas2DBTableView1CellClick(i.row()); });
}

TPaginaProdutosVenda& TAjustesVendaTela::Pagina() const {
    return *tela_.Produtos;
}

TParametrosAjuste TAjustesVendaTela::Parametros() const {
    TParametrosAjuste p;
    // Whether the discount and margin columns are shown is part of the parameters, so they are
    // built anew for an edit instead of being kept.
    p.edicao = ParametrosEdicao(tela_.ParametrosVenda, tela_.ParametrosProdutos, tela_.TipoNegocio(),
                                tela_.ModoArredondar, tela_.AtivarAviso,
                                Pagina().ColunaVisivel(QStringLiteral("GridTmpVendas2_desconto")),
                                Pagina().ColunaVisivel(QStringLiteral("GridTmpVendas2_ml")));
    p.edicao.numeroMesa = tela_.NumeroMesa;
    p.mostraDesconto =
        tela_.ParametrosVenda.text(QStringLiteral("MOSTRA_DESCONTO_PRODUTO")).trimmed() == u"S";
    p.totalDescontoPermitido =
        tela_.ParametrosVenda.decimal(QStringLiteral("total_desconto_permitido")).value_or(Decimal());
    return p;
}

TDialogosEdicao TAjustesVendaTela::Dialogos() {
    TDialogosEdicao d;
    d.alerta = [](const QString& t) { Alerta(t); };
    d.informacao = [](const QString& t) { Aviso(t); };
    // The product grid's one seam for the manager's consent.
    d.gerente = [this] { return tela_.Itens->AutorizacaoGerente(); };
    return d;
}

void TAjustesVendaTela::Apos(const TResultadoEdicao& r, int linha, const char* coluna) {
    if (r.totais)
        tela_.MostraTotais(*r.totais);
    TModeloGradeVenda* m = Pagina().Modelo();
    // The reread comes before the row test, because the rule may have changed the table: the row
    // is judged against the count the grid has now, not the one it had when the edit began.
    m->Releia();
    if (linha < 0 || linha >= m->rowCount())
        return;
    TTabelaVenda* g = Pagina().Grid();
    const QModelIndex i = m->index(linha, m->coluna(QLatin1String(coluna)));
    // The cursor moves only when it is elsewhere, so an edit that left it on its own cell causes
    // no further change of current cell.
    if (g->currentIndex() != i)
        g->setCurrentIndex(i);
    if (r.focoGrade || r.recusada)
        g->setFocus();
}

void TAjustesVendaTela::tipoClick(bool doPagamento) {
    db::Connection& c = tela_.Conexao();
    TPainelCabecalhoVenda* cab = tela_.Cabecalho;
    QString tipo = cab->TipoVenda();
    if (!doPagamento) {
        // The type that comes back may differ from the one clicked. Then the header and the stored
        // sale both take it before the repricing, so that the lines are priced by the type the
        // sale keeps.
        const QString mantido =
            TipoVendaPermitido(c, cab->codigo_cliente->text(), tipo, [](const QString& t) { Alerta(t); });
        if (mantido != tipo) {
            cab->DefineTipoVenda(mantido);
            tela_.GravaCabecalho(QStringLiteral("tipo"), mantido);
            tipo = mantido;
        }
    }
    // A click on the header while tela_.Pag is set is repriced like one from the payment, although
    // its type still went through the check above.
    const TParametrosRepreco p =
        ParametrosRepreco(tela_.ParametrosVenda, tela_.ModoArredondar, doPagamento || tela_.Pag != nullptr);
    // The window keeps painting over a long sale; the operator's keys wait for the end.
    RepreciaVenda(c, tela_.Tabelas(), tipo, p, Clock::today(),
                  [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    // The view keeps its current line.
    Pagina().Modelo()->Releia();
    tela_.TotalizaVenda();
}

void TAjustesVendaTela::GridTmpVendas2_descontoPropertiesEditValueChanged(int linha, const QString& texto) {
    TModeloGradeVenda* m = Pagina().Modelo();
    // The row comes with the event and may no longer exist, so it is tested before its key is
    // asked for.
    if (linha < 0 || linha >= m->rowCount())
        return;
    const TResultadoEdicao r =
        AlteraDesconto(tela_.Conexao(), tela_.Tabelas(), m->pk(linha),
                       ValorDigitado(texto, QStringLiteral("Desc.UN")), Parametros(), Dialogos());
    Apos(r, linha, "GridTmpVendas2_desconto");
}

void TAjustesVendaTela::GridTmpVendas2_mlPropertiesEditValueChanged(int linha, const QString& texto) {
    TModeloGradeVenda* m = Pagina().Modelo();
    if (linha < 0 || linha >= m->rowCount())
        return;
    const TResultadoEdicao r =
        AlteraMargem(tela_.Conexao(), tela_.Tabelas(), m->pk(linha),
                     ValorDigitado(texto, QStringLiteral("% ML")), Parametros(), Dialogos());
    Apos(r, linha, "GridTmpVendas2_ml");
}

void TAjustesVendaTela::GridTmpVendas2_PerfilPropertiesEditValueChanged(int linha, const QString& texto) {
    TModeloGradeVenda* m = Pagina().Modelo();
    if (linha < 0 || linha >= m->rowCount())
        return;
    // The profile goes on as the text of the cell: unlike the discount and the margin it is not
    // parsed as a number, and its rule takes no parameters.
    const TResultadoEdicao r =
        AlteraPerfil(tela_.Conexao(), tela_.Tabelas(), m->pk(linha), texto, Dialogos());
    Apos(r, linha, "GridTmpVendas2_Perfil");
}

void TAjustesVendaTela::GridTmpVendas2DBTableView1CellClick(int linha) {
    TModeloGradeVenda* m = Pagina().Modelo();
    if (linha < 0 || linha >= m->rowCount() ||
        tela_.ParametrosVenda.text(QStringLiteral("MOSTRA_IMAGEM_PRODUTO")).trimmed() != u"S")
        return;
    // A product code that does not read as a whole number leaves the click without effect.
    bool ok = false;
    const qint64 codigo = m->valor(linha, QStringLiteral("codigo_produto")).toLongLong(&ok);
    if (ok)
        tela_.MostraImagemProduto(codigo);
}

} // namespace tulvar::pos
