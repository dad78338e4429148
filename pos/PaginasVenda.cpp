/*
 * Defines the two grids of a sale, products and services, as column descriptions over one shared
 * page. TPaginaGradeVenda hands the columns to its model and then addresses them by name, turning
 * each name into an index before it touches the view. A column's visibility lives both in its
 * definition and in the view, and MostraColuna updates the two together. Both grids put the code
 * first and the description second, which the shared page relies on.
 */
#include "pos/PaginasVenda.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace tulvar::pos {

namespace {

// The full name is prefix plus name, such as GridTmpVendas2_qtd. Captions are read as UTF-8
// because they carry accents, while the names are plain Latin text.
TColunaGrade Coluna(const char* prefixo, const char* nome, const char* caption, const char* campo,
                    bool editavel, bool visivel, std::optional<int> casas = std::nullopt) {
    TColunaGrade g;
    g.nome = QLatin1String(prefixo) + QLatin1String(nome);
    g.caption = QString::fromUtf8(caption);
    g.campo = QLatin1String(campo);
    g.editavel = editavel;
    g.visivel = visivel;
    g.casas = casas;
    // A column given decimals also gets the number format. That format is fixed at two places, so
    // a column with another value in `casas` would need its own.
    if (casas)
        g.formato = QStringLiteral("#,##0.00");
    return g;
}

// The product grid in display order; the pharmacy's columns and those the settings choose start
// hidden, the set-up shows them.
QList<TColunaGrade> ColunasProdutos() {
    auto c = [](const char* nome, const char* caption, const char* campo, bool editavel, bool visivel,
                std::optional<int> casas = std::nullopt) {
        return Coluna("GridTmpVendas2_", nome, caption, campo, editavel, visivel, casas);
    };
    // Position matters for the first two: the shared page gives column 1 the wide space for the
    // description and takes column 0 as current when no cell is. A column can be editable and
    // still start hidden, as the cost does.
    return {
        c("codigo_produto", "Código", "codigo_produto", true, true),
        c("nome_produto", "Produto", "nome_produto", false, true),
        c("un", "UN", "un", false, true),
        c("Tipo", "", "tipo", false, false),
        c("Custo", "Custo", "custo_un", true, false, 2),
        c("valor_un", "Valor UN", "valor_un", false, true, 2),
        c("qtd", "QTD", "qtd", true, true, 2),
        c("qtd_cpr", "QTD CPR.", "qtd_comprimidos", true, false, 2),
        c("qtd_prescrita", "POSOLOGIA", "qtd_prescrita", true, false, 2),
        c("valor_fp", "Valor FP.", "valor_fp", true, false, 2),
        c("valor_paciente", "VALOR PACIENTE", "valor_paciente", true, false, 2),
        c("valor_datasus", "VALOR DATASUS", "valor_datasus", true, false, 2),
        c("ml", "% ML", "ml", false, false, 2),
        c("desconto", "Desc.UN", "desconto", true, false, 2),
        c("valor_total", "Valor Total", "valor_total", false, true, 2),
        c("Perfil", "Perfil", "codigo_cfop", true, false),
        c("CFOP", "CFOP", "cfop", false, false),
        c("NCM", "NCM", "ncm", true, false),
        c("Historico", "Histórico", "historico", true, false),
        c("Autorizacao", "AUTORIZAÇÃO", "autorizacao", true, false),
    };
}

// Keeps the same first two positions as the products, code and then description, since both lists
// go through the same constructor.
QList<TColunaGrade> ColunasServicos() {
    const char* p = "GridTmpVendas6_";
    return {
        Coluna(p, "codigo_servico", "Código", "codigo_servico", true, true),
        Coluna(p, "servico", "Serviço", "servico", false, true),
        Coluna(p, "valor", "Valor", "valor", false, true, 2),
        Coluna(p, "qtd", "QTD", "qtd", true, true, 2),
        Coluna(p, "valor_total", "Valor Total", "valor_total", false, true, 2),
    };
}

} // namespace

// The column list is moved into the model, so from there on it must be read through
// modelo_->colunas() and no longer from the parameter.
TPaginaGradeVenda::TPaginaGradeVenda(db::Connection& c, const QString& tabelaSql, const QString& nomeGrade,
                                     QList<TColunaGrade> colunas, QWidget* parent)
    : QWidget(parent) {
    grid_ = new TTabelaVenda(this);
    grid_->setObjectName(nomeGrade);
    modelo_ = new TModeloGradeVenda(c, tabelaSql, std::move(colunas), this);
    grid_->setModel(modelo_);
    // Enter moves on, the operator neither sorts nor filters, and rows go only through Excluir.
    grid_->setSortingEnabled(false);
    // One cell at a time is selected rather than a row, since the commands work on the current
    // column.
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    grid_->horizontalHeader()->setSectionsClickable(false);
    // Brings the view in line with the definitions; the model keeps all columns, so an index stays
    // the same whether or not others are hidden.
    for (int i = 0; i < modelo_->colunas().size(); ++i)
        grid_->setColumnHidden(i, !modelo_->colunas()[i].visivel);
    // The description takes the room the figures leave.
    grid_->setColumnWidth(1, 320);
    grid_->verticalHeader()->setDefaultSectionSize(24);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(grid_);
}

// A name the model does not know is ignored, so a caller may ask for a column that exists in just
// one of the two grids.
void TPaginaGradeVenda::MostraColuna(const QString& nome, bool visivel) {
    const int i = modelo_->coluna(nome);
    if (i < 0)
        return;
    modelo_->definicao(i).visivel = visivel;
    grid_->setColumnHidden(i, !visivel);
}

// Reads the view's state rather than the definition; an unknown name counts as not visible.
bool TPaginaGradeVenda::ColunaVisivel(const QString& nome) const {
    const int i = modelo_->coluna(nome);
    return i >= 0 && !grid_->isColumnHidden(i);
}

// Stays on the current row, or goes to the last one when there is none: with three rows and no
// current cell it opens row 2. The focus moves to the grid even when the column is unknown.
void TPaginaGradeVenda::EditaColuna(const QString& nome) {
    grid_->setFocus();
    const int i = modelo_->coluna(nome);
    if (i < 0)
        return;
    int linha = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : modelo_->rowCount() - 1;
    // Without rows the count less one gives -1. Row 0 is then tried, and if the model has no such
    // cell the current one is cleared and no editor opens.
    if (linha < 0)
        linha = 0;
    const QModelIndex idx = modelo_->index(linha, i);
    if (!idx.isValid()) {
        grid_->setCurrentIndex(QModelIndex());
        return;
    }
    // The cell is made current before editing starts, so ColunaAtual names the column being
    // edited.
    grid_->setCurrentIndex(idx);
    grid_->edit(idx);
}

QString TPaginaGradeVenda::ColunaAtual() const {
    const QModelIndex i = grid_->currentIndex();
    // A grid without a current cell stands on its first column, the code.
    const int coluna = i.isValid() ? i.column() : 0;
    // The bound covers a grid without columns, where even the default 0 has no definition; the
    // result is then an empty name.
    return coluna < modelo_->colunas().size() ? modelo_->colunas()[coluna].nome : QString();
}

// Drops what is being typed: the editor is closed without its data being committed to the model.
void TTabelaVenda::AbandonaEdicao() {
    if (!Editando())
        return;
    QWidget* e = QApplication::focusWidget();
    // The focus may be on a widget inside the editor, while the editor itself is a direct child of
    // the viewport, so the search climbs until it reaches that child. If the focus is outside the
    // grid it ends in null and nothing is closed.
    while (e && e->parentWidget() != viewport())
        e = e->parentWidget();
    if (e)
        closeEditor(e, QAbstractItemDelegate::NoHint);
}

bool TPaginaGradeVenda::Editando() const {
    return grid_->Editando();
}

// The product and service pages differ in their work table, object name and columns; the behaviour
// comes from TPaginaGradeVenda.
TPaginaProdutosVenda::TPaginaProdutosVenda(db::Connection& c, const TTabelasVenda& tabelas, QWidget* parent)
    : TPaginaGradeVenda(c, tabelas.sql(TabelaVenda::Vendas2), QStringLiteral("GridTmpVendas2"),
                        ColunasProdutos(), parent) {
    Grid()->setObjectName(QStringLiteral("GridTmpVendas2"));
}

TPaginaServicosVenda::TPaginaServicosVenda(db::Connection& c, const TTabelasVenda& tabelas, QWidget* parent)
    : TPaginaGradeVenda(c, tabelas.sql(TabelaVenda::Vendas6), QStringLiteral("GridTmpVendas6"),
                        ColunasServicos(), parent) {}

} // namespace tulvar::pos
