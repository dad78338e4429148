/*
 * Loads the four note columns of the station's sale header into the notes dialog and writes them
 * back one line at a time through the callback the dialog receives.
 */
#include "pos/UFrmInclusaoVendasObs.h"

#include "platform/core/Failure.h"

using namespace tulvar;

namespace tulvar::pos {

namespace {
// The result goes into the SQL text as a column name, so `linha` must be range-checked first; 2
// gives "obs2".
QString Coluna(int linha) {
    return QStringLiteral("obs%1").arg(linha);
}
} // namespace

QStringList LeObservacoesVenda(db::Connection& c, const TTabelasVenda& t) {
    const auto r = c.exec(QStringLiteral("SELECT obs1, obs2, obs3, obs4 FROM ") +
                          t.sql(TabelaVenda::Vendas1) + QStringLiteral(" LIMIT 1"));
    QStringList l;
    for (int i = 0; i < kLinhasObservacao; ++i)
        l << (r.isEmpty() ? QString() : r.text(0, i));
    return l;
}

void GravaObservacaoVenda(db::Connection& c, const TTabelasVenda& t, int linha, const QString& texto) {
    if (linha < 1 || linha > kLinhasObservacao)
        throw Failure(QStringLiteral("Linha de observação inválida: %1").arg(linha));
    const QString v = texto.left(kTamanhoObservacao);
    // The work table holds the one header row, so no WHERE is needed. An empty text is stored as
    // NULL.
    c.exec(QStringLiteral("UPDATE ") + t.sql(TabelaVenda::Vendas1) + QStringLiteral(" SET ") + Coluna(linha) +
               QStringLiteral(" = :pObs"),
           {{QStringLiteral("pObs"), v.isEmpty() ? QVariant() : QVariant(v)}});
}

} // namespace tulvar::pos

// The callback holds the connection by reference and the table names by copy, so the connection
// must outlive the dialog.
TFrmInclusaoVendasObs::TFrmInclusaoVendasObs(db::Connection& c, const pos::TTabelasVenda& t, QWidget* parent)
    : TDialogoObservacoes(
          QStringLiteral("FrmInclusaoVendasObs"), pos::LeObservacoesVenda(c, t),
          [&c, t](int linha, const QString& texto) { pos::GravaObservacaoVenda(c, t, linha, texto); }, false,
          parent) {}
