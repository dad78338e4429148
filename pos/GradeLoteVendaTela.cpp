/*
 * Joins the size/colour and batch pages of the sale screen to the split rules. A move of the
 * cursor or a rewritten line decides which of the two tabs is visible, and opening a tab fills its
 * lists and grid for the current product. An inclusion runs its rule, shows the split again and
 * then calls VERIFICA_LOTE_GRADE, which refreshes the totals and the product grid; that refresh
 * signals back into TmpVendas2AfterScroll. The class holds only a reference to the screen and
 * works out the current line and product anew whenever needed.
 */
#include "pos/GradeLoteVendaTela.h"

#include "catalogue/uFrmCadastro.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"
#include "pos/LinhaVenda.h"
#include "pos/PaginasVenda.h"
#include "pos/uFrmInclusaoVendas.h"
#include "shell/funcoes_mensagens.h"

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>

namespace tulvar::pos {

namespace {

// Positions of the two tabs in `pgProdutoseServicos`, used both to show or hide them and to
// recognise the one opened. They must follow any change in the order of the tabs.
constexpr int kPaginaLote = 2;
constexpr int kPaginaGrade = 3;
// Must equal the column's name in the grid model: defineEditavel ignores an unknown name silently,
// and the quantity would then stay editable on split lines.
const QString kQtd = QStringLiteral("GridTmpVendas2_qtd");

// A list of codes and names with a blank first entry for none; the colours with their picture.
void EncheLista(QComboBox* lista, const db::Result& r, bool figuras) {
    lista->clear();
    // This entry carries no code as its data, unlike those added below.
    lista->addItem(QString());
    for (int i = 0; i < r.rows(); ++i) {
        QIcon icone;
        if (figuras && !r.isNull(i, QStringLiteral("imagem"))) {
            QImage img;
            // A picture that cannot be read leaves the icon empty, and the colour is still listed.
            // The scaling keeps the proportions inside 32 by 20, so a 64 by 64 picture becomes 20
            // by 20.
            if (img.loadFromData(BytesDoTextoBytea(r.text(i, QStringLiteral("imagem")))))
                icone = QIcon(QPixmap::fromImage(img.scaled(QSize(32, 20), Qt::KeepAspectRatio)));
        }
        lista->addItem(icone, r.text(i, QStringLiteral("nome")), r.integerOr(i, QStringLiteral("codigo"), 0));
    }
}

} // namespace

// The screen is the QObject parent, so it destroys this object. Its pages, grid and tab widget
// must exist before this runs, and the grid must already have its model, since a later setModel
// would bring another selection model without this connection.
TGradeLoteVendaTela::TGradeLoteVendaTela(TFrmInclusaoVendas& tela) : QObject(&tela), tela_(tela) {
    TTabelaVenda* g = tela_.Produtos->Grid();
    ui::connectGuarded(g->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                       [this] { TmpVendas2AfterScroll(); });
    // A line filled by its code or realigned is written anew without a move of the cursor.
    TModeloGradeVenda* m = tela_.Produtos->Modelo();
    ui::connectGuarded(m, &QAbstractItemModel::modelReset, this, [this] { TmpVendas2AfterScroll(); });
    ui::connectGuarded(m, &QAbstractItemModel::dataChanged, this, [this] { TmpVendas2AfterScroll(); });
    ui::connectGuarded(tela_.pgProdutoseServicos, &QTabWidget::currentChanged, this,
                       [this](int i) { pgProdutoseServicosChange(i); });
    ui::connectGuarded(tela_.GradeTamanho->incluir_grade, &QPushButton::clicked, this,
                       [this] { incluir_gradeClick(); });
    ui::connectGuarded(tela_.Lote->incluir_lote, &QPushButton::clicked, this,
                       [this] { incluir_loteClick(); });
    ui::connectGuarded(tela_.GradeTamanho->cxGridDBTableView2, &QAbstractItemView::clicked, this,
                       [this](const QModelIndex& i) {
                           // Column 0 is the delete cell; clicks elsewhere in the row only select.
                           if (i.column() == 0)
                               cxGridDBTableView2Column1PropertiesButtonClick(i.row());
                       });
    ui::connectGuarded(tela_.Lote->cxGridDBTableView1, &QAbstractItemView::clicked, this,
                       [this](const QModelIndex& i) {
                           if (i.column() == 0)
                               cxGridDBColumn1PropertiesButtonClick(i.row());
                       });
    // Sets the tabs for the state found at the start, for which no signal will come.
    TmpVendas2AfterScroll();
}

// With no current cell, as after a model reset, the last line counts as current: row 2 of three.
// An empty grid gives -1, which the callers test for.
int TGradeLoteVendaTela::LinhaAtual() const {
    const QModelIndex i = tela_.Produtos->Grid()->currentIndex();
    return i.isValid() ? i.row() : tela_.Produtos->Modelo()->rowCount() - 1;
}

// A line whose code is not a whole number, such as one still blank, has no product, just like an
// empty grid.
std::optional<qint64> TGradeLoteVendaTela::ProdutoAtual() const {
    const int l = LinhaAtual();
    if (l < 0)
        return std::nullopt;
    bool ok = false;
    const qint64 codigo =
        tela_.Produtos->Modelo()->valor(l, QStringLiteral("codigo_produto")).toLongLong(&ok);
    return ok ? std::optional<qint64>(codigo) : std::nullopt;
}

void TGradeLoteVendaTela::TmpVendas2AfterScroll() {
    TModeloGradeVenda* m = tela_.Produtos->Modelo();
    const int l = LinhaAtual();
    const bool grade = l >= 0 && m->valor(l, QStringLiteral("grade")).trimmed() == u"S";
    const bool lote = l >= 0 && m->valor(l, QStringLiteral("lote")).trimmed() == u"S";
    QTabWidget* pg = tela_.pgProdutoseServicos;
    // Hiding the tab on show makes Qt select another one, which comes back through
    // pgProdutoseServicosChange.
    pg->setTabVisible(kPaginaGrade, grade);
    pg->setTabVisible(kPaginaLote, lote);
    // The quantity of a split line is the split's.
    m->defineEditavel(kQtd, !grade && !lote);
}

void TGradeLoteVendaTela::pgProdutoseServicosChange(int pagina) {
    if (pagina == kPaginaGrade)
        AbreGrade();
    else if (pagina == kPaginaLote)
        AbreLote();
}

void TGradeLoteVendaTela::MostraGrades(qint64 produto) {
    tela_.GradeTamanho->TmpTabelaGrade->setResult(GradesDaVenda(tela_.Conexao(), tela_.Tabelas(), produto));
}

void TGradeLoteVendaTela::MostraLotes(qint64 produto) {
    tela_.Lote->TmpTabelaLote->setResult(LotesDaVenda(tela_.Conexao(), tela_.Tabelas(), produto));
}

void TGradeLoteVendaTela::AbreGrade() {
    TPaginaGradeTamanhoVenda* p = tela_.GradeTamanho;
    // Without a product the lists are queried with code 0, while the grid of the sale's rows is
    // simply emptied.
    const qint64 produto = ProdutoAtual().value_or(0);
    EncheLista(p->codigo_cor, CoresComEstoque(tela_.Conexao(), produto), true);
    EncheLista(p->codigo_tamanho, TamanhosComEstoque(tela_.Conexao(), produto), false);
    if (ProdutoAtual())
        MostraGrades(produto);
    else
        p->TmpTabelaGrade->clear();
    p->LimpaEscolha();
    p->codigo_tamanho->setFocus();
}

void TGradeLoteVendaTela::AbreLote() {
    TPaginaLoteVenda* p = tela_.Lote;
    const qint64 produto = ProdutoAtual().value_or(0);
    if (ProdutoAtual())
        MostraLotes(produto);
    else
        p->TmpTabelaLote->clear();
    // This is the register's stock as it stands; what the sale has already taken from a batch is
    // not deducted.
    p->ListaLotes->setResult(LotesComEstoque(tela_.Conexao(), produto));
    p->LimpaEscolha();
    p->lote->setFocus();
}

void TGradeLoteVendaTela::incluir_gradeClick() {
    const auto produto = ProdutoAtual();
    if (!produto)
        return;
    TPaginaGradeTamanhoVenda* p = tela_.GradeTamanho;
    const TInclusaoGradeLote r =
        IncluiGrade(tela_.Conexao(), tela_.Tabelas(), *produto, p->TamanhoEscolhido(), p->CorEscolhida(),
                    p->qtd->value(), [](const QString& t) { Alerta(t); });
    // After a refusal the choices stay on the page for the user to correct, and neither the grid
    // nor the sale line is touched.
    if (!r.incluida) {
        if (r.focoQuantidade)
            p->qtd->setFocus();
        return;
    }
    MostraGrades(*produto);
    p->LimpaEscolha();
    p->codigo_tamanho->setFocus();
    // Validation is off because the two pages are filled one after the other: a product may hold 5
    // units in sizes and none in batches for a while, and its line simply takes the 5.
    VERIFICA_LOTE_GRADE(false);
}

void TGradeLoteVendaTela::incluir_loteClick() {
    const auto produto = ProdutoAtual();
    if (!produto)
        return;
    TPaginaLoteVenda* p = tela_.Lote;
    // Text that gives no value becomes zero, which IncluiLote refuses with its own message once a
    // batch is chosen.
    const auto qtd = ValorDigitado(p->qtd_lote->text(), QStringLiteral("QTD"));
    const TInclusaoGradeLote r =
        IncluiLote(tela_.Conexao(), tela_.Tabelas(), *produto, p->LoteEscolhido(), p->NomeLoteEscolhido(),
                   qtd.value_or(Decimal()), [](const QString& t) { Alerta(t); });
    // A refusal for lack of stock leaves `focoQuantidade` false, so it returns the user to the
    // batch field, as a missing batch does.
    if (!r.incluida) {
        if (r.focoQuantidade)
            p->qtd_lote->setFocus();
        else
            p->lote->setFocus();
        return;
    }
    MostraLotes(*produto);
    p->LimpaEscolha();
    p->lote->setFocus();
    VERIFICA_LOTE_GRADE(false);
}

void TGradeLoteVendaTela::cxGridDBTableView2Column1PropertiesButtonClick(int linha) {
    ui::ResultModel* m = tela_.GradeTamanho->TmpTabelaGrade;
    // The key comes from the row clicked, not from the product line. A row without a key ends
    // here, before the question.
    const auto pk = m->integer(linha, m->fieldIndex(QStringLiteral("pk")));
    if (!pk || !Pergunta(QString::fromUtf8(kExcluirRegistroSelecionado)))
        return;
    ExcluiGradeVenda(tela_.Conexao(), tela_.Tabelas(), *pk);
    // The deletion goes by key and needs no product; only showing the split again does.
    if (const auto produto = ProdutoAtual())
        MostraGrades(*produto);
}

void TGradeLoteVendaTela::cxGridDBColumn1PropertiesButtonClick(int linha) {
    ui::ResultModel* m = tela_.Lote->TmpTabelaLote;
    const auto pk = m->integer(linha, m->fieldIndex(QStringLiteral("pk")));
    if (!pk || !Pergunta(QString::fromUtf8(kExcluirRegistroSelecionado)))
        return;
    ExcluiLoteVenda(tela_.Conexao(), tela_.Tabelas(), *pk);
    if (const auto produto = ProdutoAtual())
        MostraLotes(*produto);
}

// Gathers the screen's settings and message functions for the rule of the same name. True means
// that a divergence was found, which can happen only with `usar_validacao`.
bool TGradeLoteVendaTela::VERIFICA_LOTE_GRADE(bool usar_validacao) {
    TParametrosLoteGrade p;
    p.ModoArredondar = tela_.ModoArredondar.trimmed();
    p.estoque = ParametrosEstoque(tela_.ParametrosVenda, tela_.ParametrosProdutos, tela_.AtivarAviso);
    p.tipoNegocio = tela_.TipoNegocio();
    p.numeroMesa = tela_.NumeroMesa;
    TAvisosEstoque a;
    a.informacao = [](const QString& t) { Aviso(t); };
    a.aviso = [](const QString& t) { Alerta(t); };
    a.pergunta = [this](const QString& t) { return tela_.perguntaSim(t); };
    // The `pos::` is needed: inside the class the bare name finds this member, which takes a
    // single argument.
    const TVerificacaoLoteGrade r =
        pos::VERIFICA_LOTE_GRADE(tela_.Conexao(), tela_.Tabelas(), usar_validacao, p, a);
    // Filled only when some line was rewritten. Releia is used rather than Recarrega because it
    // keeps the cursor while the number of lines is unchanged.
    if (r.totais) {
        tela_.MostraTotais(*r.totais);
        tela_.Produtos->Modelo()->Releia();
    }
    // Only ever raised here, so a request already pending on the screen survives a check that
    // raises none.
    tela_.Focus_vi = tela_.Focus_vi || r.Focus_vi;
    return r.divergente;
}

} // namespace tulvar::pos
