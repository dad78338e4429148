/*
 * Turns a short list of fields into the columns of an editable grid and adds or deletes rows of
 * the table under it by SQL. Callers name a column by its bare field, and the grid's prefix is put
 * before it on the way to the model or the base class. The table holds the truth: Incluir and
 * Excluir write there first and then reload the model, so a line is followed by its pk and not by
 * its row number.
 */
#include "quotes/PaginaLinhasOrcamento.h"

#include "shell/funcoes_mensagens.h"

#include <QApplication>
#include <QHeaderView>

#include <utility>

namespace tulvar::quotes {

namespace {

// Builds each column name as grid, "_" and field. The constructor joins prefixo_ the same way, and
// the two must stay alike or lookups by field find no column.
QList<pos::TColunaGrade> DefinicaoGrade(const char* grade,
                                        const QList<TPaginaLinhasOrcamento::Coluna>& colunas) {
    QList<pos::TColunaGrade> r;
    for (const TPaginaLinhasOrcamento::Coluna& k : colunas) {
        pos::TColunaGrade g;
        g.nome = QLatin1String(grade) + u'_' + QLatin1String(k.campo);
        g.caption = QString::fromUtf8(k.legenda);
        g.campo = QLatin1String(k.campo);
        g.editavel = k.editavel;
        // The product type is kept for the kit hint, never shown.
        g.visivel = qstrcmp(k.campo, "tipo") != 0;
        // A count of -1 marks text and leaves the column's number settings at their defaults; 3,
        // as for qtd, picks the three-decimal mask.
        if (k.casas >= 0) {
            g.casas = k.casas;
            g.formato = k.casas == 3 ? QStringLiteral("#,##0.000") : QStringLiteral("#,##0.00");
        }
        r << g;
    }
    return r;
}

} // namespace

// The code has to stay first, here and in the service list: the constructor sizes column 0 for it
// and Incluir opens the first column for typing.
QList<TPaginaLinhasOrcamento::Coluna> ColunasProdutos() {
    return {{"codigo_produto", "Código", true, -1},
            {"tipo", "", false, -1},
            {"nome_produto", "Produto", false, -1},
            {"un", "UN", false, -1},
            {"custo_un", "Custo", false, 2},
            {"qtd", "QTD", true, 3},
            {"ml", "% ML", true, 2},
            {"valor_un_vista", "Valor UN V.", false, 2},
            {"desconto", "Desconto", false, 2},
            {"valor_total_vista", "Valor Total V.", false, 2},
            {"valor_un_prazo", "Valor UN P.", false, 2},
            {"valor_total_prazo", "Valor Total P.", true, 2}};
}

QList<TPaginaLinhasOrcamento::Coluna> ColunasServicos() {
    return {{"codigo_servico", "Código", true, -1},
            {"nome_servico", "Serviço", false, -1},
            {"valor_un", "Valor Unitário", true, 2},
            {"qtd", "QTD", true, 3},
            {"valor_total", "TOTAL", true, 2}};
}

// The base class is initialised before the members, so it gets `tabela` before the move into
// tabela_ empties it.
TPaginaLinhasOrcamento::TPaginaLinhasOrcamento(db::Connection& c, QString tabela, const char* grade,
                                               const QList<Coluna>& colunas, QWidget* parent)
    : pos::TPaginaGradeVenda(c, tabela, QLatin1String(grade), DefinicaoGrade(grade, colunas), parent), c_(c),
      tabela_(std::move(tabela)), prefixo_(QLatin1String(grade) + u'_') {
    // The code and the name take the room the figures leave.
    Grid()->setColumnWidth(0, 110);
    // The service lines have no such field; the lookup then gives -1 and no width is set.
    if (const int nome = IndiceColuna(QStringLiteral("nome_produto")); nome >= 0)
        Grid()->setColumnWidth(nome, 320);
}

QString TPaginaLinhasOrcamento::Nome(const QString& campo) const {
    return prefixo_ + campo;
}

int TPaginaLinhasOrcamento::IndiceColuna(const QString& campo) const {
    return Modelo()->coluna(Nome(campo));
}

int TPaginaLinhasOrcamento::Linhas() const {
    return Modelo()->rowCount();
}

void TPaginaLinhasOrcamento::Recarrega() {
    Modelo()->Recarrega();
}

void TPaginaLinhasOrcamento::MostraColuna(const QString& campo, bool visivel) {
    pos::TPaginaGradeVenda::MostraColuna(Nome(campo), visivel);
}

bool TPaginaLinhasOrcamento::ColunaVisivel(const QString& campo) const {
    return pos::TPaginaGradeVenda::ColunaVisivel(Nome(campo));
}

void TPaginaLinhasOrcamento::DefineEditavel(const QString& campo, bool editavel) {
    Modelo()->defineEditavel(Nome(campo), editavel);
}

qint64 TPaginaLinhasOrcamento::PkAtual() const {
    const QModelIndex i = Grid()->currentIndex();
    return i.isValid() ? Modelo()->pk(i.row()) : 0;
}

void TPaginaLinhasOrcamento::Incluir() {
    const qint64 pk =
        c_.exec(QStringLiteral("INSERT INTO ") + tabela_ + QStringLiteral(" (qtd) VALUES (1) RETURNING pk"))
            .integer(0, 0)
            .value_or(0);
    Recarrega();
    // The reload rebuilds the rows, so the new line is looked up by the key the INSERT returned,
    // wherever it now stands.
    for (int r = 0; r < Modelo()->rowCount(); ++r)
        if (Modelo()->pk(r) == pk) {
            Grid()->setCurrentIndex(Modelo()->index(r, 0));
            break;
        }
    EditaColuna(Modelo()->colunas().first().nome);
}

bool TPaginaLinhasOrcamento::Excluir() {
    const qint64 pk = PkAtual();
    if (!pk)
        return false;
    if (!Pergunta(QStringLiteral("Deseja Realmente Excluir Este Registro ?")))
        return false;
    // Comes after the Yes, so that a No leaves the cell being edited as it was, and before the
    // DELETE, so that no open editor is left on a line that is gone.
    Grid()->AbandonaEdicao();
    c_.exec(QStringLiteral("DELETE FROM ") + tabela_ + QStringLiteral(" WHERE pk = :pPk"),
            {{QStringLiteral("pPk"), pk}});
    Recarrega();
    return true;
}

} // namespace tulvar::quotes
