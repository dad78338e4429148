/*
 * Runs the editable grid of a service invoice's lines, with the database as the only place where a
 * change is made. A typed cell goes from the model to Digitado, which queues Passo; Passo writes
 * the change and Releia loads all lines again and puts the cursor back. The lookup, opened by F6
 * or by the button in the code cell, joins the same path at Aplica. Lines are followed by their
 * `pk` and not by their row, because a reload may move them.
 */
#include "fiscal/GradeServicosNFSe.h"

#include "fiscal/RegistroNFSe.h"
#include "fiscal/uFrmEmitirNFSE.h"
#include "nfe/PaginasNFe.h"
#include "platform/core/Failure.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/ModeloLinhas.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QTimer>

using namespace tulvar;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

const QString kCodigo = QStringLiteral("codigo_servico");

// The editor of the "Código" cell carries its lookup button; every cell editor passes F6 on.
class TDelegadoServicosNFSe : public TDelegadoLinhas {
public:
    TDelegadoServicosNFSe(TGradeServicosNFSe& grade, QObject* pai) : TDelegadoLinhas(pai), grade_(grade) {}
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        QWidget* w = TDelegadoLinhas::createEditor(pai, o, i);
        auto* e = qobject_cast<QLineEdit*>(w);
        // The cast holds only while the view shows the TModeloLinhas itself, as the constructor
        // sets it; a proxy model in between would break it.
        const auto* m = static_cast<const TModeloLinhas*>(i.model());
        if (e && m->campo(i.column()) == kCodigo) {
            QAction* botao = e->addAction(e->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                          QLineEdit::TrailingPosition);
            botao->setToolTip(S("Tecle [F6] Para Pesquisar"));
            TGradeServicosNFSe* g = &grade_;
            ui::connectGuarded(botao, &QAction::triggered, e, [g] { g->PesquisaServico(); });
            // While a cell is being edited the keys go to the line edit and not to the table, so
            // F6 would not reach the filter set on the table.
            e->installEventFilter(&grade_);
        }
        return w;
    }

private:
    TGradeServicosNFSe& grade_;
};

// Tells a blank cell (nullopt) from an unreadable one (Failure), so that each caller can decide
// what blank means.
std::optional<Decimal> LeNumero(const QString& texto, const char* legenda) {
    if (texto.trimmed().isEmpty())
        return std::nullopt;
    const auto d = parseScreenDecimal(texto);
    if (!d)
        throw Failure(S("%1 inválido: %2").arg(QString::fromUtf8(legenda), texto));
    return d;
}

} // namespace

TGradeServicosNFSe::TGradeServicosNFSe(QTableView* grade, TFrmEmitirNFSE& janela)
    : QObject(grade), grade_(grade), janela_(janela) {
    linhas_.setObjectName(S("notaservico2"));
    linhas_.setColumns({{kCodigo, S("Código")},
                        {S("nome_servico"), S("Descrição do Serviço")},
                        {S("valor"), S("Valor Un.")},
                        {S("qtd"), S("QTD.")},
                        {S("valor_total"), S("Valor Total")}});
    TModeloLinhas::Passos passos;
    // The total must stay closed to typing: Passo has no branch for it, and a typed total would
    // end in its last branch, which writes the service name.
    passos.editavel = [this](int, const QString& campo) {
        return janela_.Editando() && campo != u"valor_total";
    };
    passos.grava = [this](int linha, const QString& campo, const QVariant& valor) {
        Digitado(linha, campo, valor);
    };
    modelo_ = new TModeloLinhas(&linhas_, std::move(passos), this);
    grade_->setModel(modelo_);
    grade_->setItemDelegate(new TDelegadoServicosNFSe(*this, grade_));
    // A column's delegate takes precedence over the view's, so TDelegadoServicosNFSe serves only
    // the code and the name.
    for (const char* campo : {"valor", "qtd", "valor_total"})
        grade_->setItemDelegateForColumn(modelo_->coluna(S(campo)), new TDelegadoCasasNFe(2, grade_));
    grade_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    grade_->setTabKeyNavigation(true);
    grade_->installEventFilter(this);
    grade_->setColumnWidth(modelo_->coluna(S("nome_servico")), 380);
}

TGradeServicosNFSe::~TGradeServicosNFSe() {
    ui::markClosing(this);
}

// Gives nothing without a current cell, or when its row lies past the loaded lines.
std::optional<qint64> TGradeServicosNFSe::LinhaAtual() const {
    const QModelIndex i = grade_->currentIndex();
    if (!i.isValid() || i.row() >= linhas_.rowCount())
        return std::nullopt;
    return linhas_.integer(i.row(), linhas_.fieldIndex(S("pk")));
}

// Puts the cursor on line `foca`, or on the line that was current when none is given. The key has
// to be taken before setResult, since afterwards the same row may hold another line.
void TGradeServicosNFSe::Releia(std::optional<qint64> foca, const QString& campo) {
    const QModelIndex antes = grade_->currentIndex();
    const auto chave = foca ? foca : LinhaAtual();
    relendo_ = true;
    // Lowers the flag on every way out, also when one of the queries throws.
    struct Fim {
        bool& b;
        ~Fim() { b = false; }
    } fim{relendo_};
    const auto numero = janela_.Nota().numero;
    if (numero)
        linhas_.setResult(nfse::LinhasNotaServico(janela_.Conexao(), *numero));
    else
        linhas_.setResult(janela_.Conexao().exec(S("select * from notaservico2 where false")));
    // The row to use when the key is no longer there: the old row, held within the new count. With
    // row 4 before and three lines now it is 2; with no lines it is -1 and no cell is selected.
    int linha = antes.isValid() ? qMin(antes.row(), linhas_.rowCount() - 1) : linhas_.rowCount() - 1;
    if (chave)
        for (int i = 0; i < linhas_.rowCount(); ++i)
            if (linhas_.integer(i, linhas_.fieldIndex(S("pk"))) == chave)
                linha = i;
    const int coluna = campo.isEmpty() ? qMax(0, antes.column()) : qMax(0, modelo_->coluna(campo));
    if (linha >= 0)
        grade_->setCurrentIndex(modelo_->index(linha, coluna));
}

void TGradeServicosNFSe::AbreCelula(const QString& campo) {
    const QModelIndex atual = grade_->currentIndex();
    if (!atual.isValid())
        return;
    const QModelIndex i = modelo_->index(atual.row(), modelo_->coluna(campo));
    grade_->setFocus();
    grade_->setCurrentIndex(i);
    // A cell that may not be edited only becomes the current one.
    if (modelo_->flags(i) & Qt::ItemIsEditable)
        grade_->edit(i);
}

void TGradeServicosNFSe::Digitado(int linha, const QString& campo, const QVariant& valor) {
    // The key is read now because the step runs later, when a reload may have given this row to
    // another line.
    const auto pk = linhas_.integer(linha, linhas_.fieldIndex(S("pk")));
    if (!pk)
        return;
    // What the cell does runs once its editor has let go of it: a message box or a reload inside
    // the editor's commit would pull the cell from under it.
    const QString texto = valor.toString();
    QTimer::singleShot(0, this, ui::guard([this, p = *pk, campo, texto] { Passo(p, campo, texto); }, this));
}

// A code has its own path with its own reload; the other fields write and then share the reload at
// the end. The last branch takes every field not named before it, so a new editable column needs
// its branch above. A number that cannot be read throws before anything is written.
void TGradeServicosNFSe::Passo(qint64 pk, const QString& campo, const QString& texto) {
    auto& c = janela_.Conexao();
    if (campo == kCodigo)
        return Codigo(pk, texto);
    if (campo == u"qtd")
        nfse::DefineQtdServico(c, pk, LeNumero(texto, "Quantidade"));
    else if (campo == u"valor") {
        const auto v = LeNumero(texto, "Valor");
        // A blank price is ignored and the stored one stays, whereas a blank quantity is passed on
        // as nullopt.
        if (!v)
            return;
        nfse::DefineValorServico(c, pk, *v);
    } else
        c.exec(S("update notaservico2 set nome_servico = :pNome where pk = :pPk"),
               {{S("pNome"), texto.left(60)}, {S("pPk"), pk}});
    Releia(pk);
    grade_->setFocus();
}

// A blank code changes nothing. An unknown one clears the line, and the reload comes before the
// message so that the grid already shows the cleared line behind it.
void TGradeServicosNFSe::Codigo(qint64 pk, const QString& texto) {
    if (texto.trimmed().isEmpty())
        return;
    auto& c = janela_.Conexao();
    if (!nfse::LeServicoNFSe(c, texto)) {
        nfse::LimpaLinhaServico(c, pk);
        Releia(pk, S("valor"));
        Alerta(S("Código Não Encontrado !"));
        grade_->setFocus();
        return;
    }
    Aplica(pk, texto);
}

// Meeting point of the typed and the looked-up code. The service is read again by its code, so
// nothing but the code is needed from the lookup; if it is not found the line stays as it is.
void TGradeServicosNFSe::Aplica(qint64 pk, const QString& codigo) {
    auto& c = janela_.Conexao();
    const auto s = nfse::LeServicoNFSe(c, codigo);
    if (!s)
        return;
    nfse::AplicaServico(c, pk, *s, janela_.Nota());
    janela_.MostraServicoDaNota();
    // The cursor lands on the price, the next cell to fill after the code.
    Releia(pk, S("valor"));
    grade_->setFocus();
}

void TGradeServicosNFSe::PesquisaServico() {
    if (!janela_.Editando())
        return;
    // An editor left open could commit its half-typed code on losing the focus to the dialog,
    // which would queue a second step for the same line.
    AbandonaEdicao(grade_);
    const auto pk = LinhaAtual();
    if (!pk)
        return;
    TPesquisaDados p(this);
    p.setConnection(&janela_.Conexao());
    p.JanelaPai = &janela_;
    p.TabelaPesquisa.Nome = S("servicos");
    // These eight columns, NumeroColunas and the eight titles below go together by position; a
    // change to one needs the others.
    p.TabelaPesquisa.SelectColunas = {S("codigo, codigo_servico_municipio, nome, codigo_atividade_municipio, "
                                        "aliquota_pis, aliquota_cofins, aliquota_ir, valor")};
    p.GridPesquisa.NumeroColunas = 8;
    p.GridPesquisa.DescricaoColunas = {
        S("Código"), S("Cód. Serviço Mun."), S("Nome"), S("Cód. Atividade"), S("PIS"), S("COFINS"), S("IR"),
        S("Valor")};
    p.TabelaPesquisa.ChavePrimaria = S("codigo");
    p.TabelaPesquisa.ColunaPesquisa = S("nome");
    p.TituloPesquisa = S("Pesquisa De Serviços");
    if (!p.Execute())
        return;
    // Uses the key taken before the dialog opened, so the choice goes to the line the search was
    // started from.
    Aplica(*pk, p.ResultadoPesquisa().FieldText(S("codigo")));
}

// Serves both the table and the code cell's editor. Only F6 on the code column is consumed; other
// keys and columns go on to their usual handling.
bool TGradeServicosNFSe::eventFilter(QObject* o, QEvent* e) {
    return ui::guardedOr(false, [&] {
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_F6)
            return false;
        const QModelIndex i = grade_->currentIndex();
        if (o != grade_ && !qobject_cast<QLineEdit*>(o))
            return false;
        if (!i.isValid() || modelo_->campo(i.column()) != kCodigo)
            return false;
        PesquisaServico();
        return true;
    });
}
