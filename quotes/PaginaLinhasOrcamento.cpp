#include "quotes/PaginaLinhasOrcamento.h"

#include "platform/ui/ResultModel.h"
#include "shell/funcoes_mensagens.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

namespace tulvar::quotes {

QList<TPaginaLinhasOrcamento::Coluna> ColunasProdutos() {
    return {{"codigo_produto", "Código"},
            {"tipo", ""},
            {"nome_produto", "Produto"},
            {"un", "UN"},
            {"custo_un", "Custo"},
            {"qtd", "QTD"},
            {"ml", "% ML"},
            {"valor_un_vista", "Valor UN V."},
            {"desconto", "Desconto"},
            {"valor_total_vista", "Valor Total V."},
            {"valor_un_prazo", "Valor UN P."},
            {"valor_total_prazo", "Valor Total P."}};
}

QList<TPaginaLinhasOrcamento::Coluna> ColunasServicos() {
    return {{"codigo_servico", "Código"},
            {"nome_servico", "Serviço"},
            {"valor_un", "Valor Unitário"},
            {"qtd", "QTD"},
            {"valor_total", "TOTAL"}};
}

TPaginaLinhasOrcamento::TPaginaLinhasOrcamento(db::Connection& c, QString tabela, const char* grade,
                                               QList<Coluna> colunas, QWidget* parent)
    : QWidget(parent), c_(c), tabela_(std::move(tabela)), colunas_(std::move(colunas)) {
    grade_ = new QTableView(this);
    grade_->setObjectName(QLatin1String(grade));
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->setSortingEnabled(false);
    grade_->verticalHeader()->hide();
    modelo_ = new ui::ResultModel(this);
    QList<ui::ResultModel::Column> campos;
    for (const Coluna& k : colunas_)
        campos.append({QLatin1String(k.campo), QString::fromUtf8(k.legenda)});
    modelo_->setColumns(campos);
    grade_->setModel(modelo_);
    // The product type is kept for the kit hint, never shown.
    if (const int tipo = IndiceColuna(QStringLiteral("tipo")); tipo >= 0)
        grade_->setColumnHidden(tipo, true);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(grade_);
}

int TPaginaLinhasOrcamento::Linhas() const {
    return modelo_->rowCount();
}

bool TPaginaLinhasOrcamento::Editando() const {
    const QWidget* f = QApplication::focusWidget();
    return f && f != grade_ && grade_->isAncestorOf(f);
}

int TPaginaLinhasOrcamento::IndiceColuna(const QString& campo) const {
    for (int i = 0; i < colunas_.size(); ++i)
        if (campo == QLatin1String(colunas_[i].campo))
            return i;
    return -1;
}

void TPaginaLinhasOrcamento::Recarrega() {
    modelo_->setResult(c_.exec(QStringLiteral("SELECT * FROM ") + tabela_ + QStringLiteral(" ORDER BY pk")));
}

void TPaginaLinhasOrcamento::MostraColuna(const QString& campo, bool visivel) {
    if (const int i = IndiceColuna(campo); i >= 0)
        grade_->setColumnHidden(i, !visivel);
}

bool TPaginaLinhasOrcamento::ColunaVisivel(const QString& campo) const {
    const int i = IndiceColuna(campo);
    return i >= 0 && !grade_->isColumnHidden(i);
}

void TPaginaLinhasOrcamento::Incluir() {
    const qint64 pk =
        c_.exec(QStringLiteral("INSERT INTO ") + tabela_ + QStringLiteral(" (qtd) VALUES (1) RETURNING pk"))
            .integer(0, 0)
            .value_or(0);
    Recarrega();
    const int campoPk = modelo_->fieldIndex(QStringLiteral("pk"));
    for (int r = 0; r < modelo_->rowCount(); ++r)
        if (modelo_->integer(r, campoPk) == pk) {
            grade_->setCurrentIndex(modelo_->index(r, 0));
            break;
        }
    grade_->setFocus();
}

bool TPaginaLinhasOrcamento::Excluir() {
    const QModelIndex atual = grade_->currentIndex();
    if (!atual.isValid())
        return false;
    const auto pk = modelo_->integer(atual.row(), modelo_->fieldIndex(QStringLiteral("pk")));
    if (!pk)
        return false;
    if (!Pergunta(QStringLiteral("Deseja Realmente Excluir Este Registro ?")))
        return false;
    c_.exec(QStringLiteral("DELETE FROM ") + tabela_ + QStringLiteral(" WHERE pk = :pPk"),
            {{QStringLiteral("pPk"), *pk}});
    Recarrega();
    return true;
}

} // namespace tulvar::quotes
