/*
 * Holds the fixed option texts of the cash settings and copies station 1's settings to another
 * station. The column list drives the whole copy: the import builds the update, the insert and the
 * source query from it, so a setting is copied only if it is named there.
 */
#include "cash/ParametrosCaixa.h"

using tulvar::db::Connection;
using tulvar::db::identifier;
using tulvar::db::Transaction;

// Each label's leading number equals its position in the list, 0 to 5, so insert or reorder
// entries with care.
const QStringList& ImpressorasReciboCaixa() {
    static const QStringList l = {QStringLiteral("00 - Não Imprimir Recibo"),
                                  QStringLiteral("01 - Padrão Windows"),
                                  QStringLiteral("02 - Bematech MP20MI"),
                                  QStringLiteral("03 - Outra Impressora"),
                                  QStringLiteral("04 - Genérico"),
                                  QStringLiteral("05 - LX-300")};
    return l;
}

const QStringList& ExtratosCaixa() {
    static const QStringList l = {QStringLiteral("Imprime Valor Com Juros"),
                                  QStringLiteral("Imprime Valor Nominal")};
    return l;
}

// Leave `estacao` out: the insert names it separately, and the update's unqualified `estacao`
// would become ambiguous if the source query offered it too.
const QStringList& ColunasImportacaoCaixa() {
    static const QStringList l = {QStringLiteral("juros_mensal"),
                                  QStringLiteral("dias_carencia"),
                                  QStringLiteral("tipo_rec_parc"),
                                  QStringLiteral("pergunta_cheque_pre"),
                                  QStringLiteral("impressora"),
                                  QStringLiteral("porta"),
                                  QStringLiteral("outra_impressora"),
                                  QStringLiteral("mensagem1"),
                                  QStringLiteral("mensagem2"),
                                  QStringLiteral("extrato"),
                                  QStringLiteral("gaveta"),
                                  QStringLiteral("recibo"),
                                  QStringLiteral("extrato_cliente"),
                                  QStringLiteral("recibo_parcela"),
                                  QStringLiteral("parcela_referente"),
                                  QStringLiteral("numero_linhas_pular"),
                                  QStringLiteral("dias_carencia_multa"),
                                  QStringLiteral("juros_multa"),
                                  QStringLiteral("salario_minimo")};
    return l;
}

// Overwrites the station's row or creates it when there is none. Answers false for station 1,
// which is the source itself, and when station 1 has no row to copy.
bool ImportaConfiguracoesCaixa(Connection& conexao, int estacao) {
    if (estacao == 1)
        return false;
    QStringList colunas, atribuicoes;
    for (const QString& c : ColunasImportacaoCaixa()) {
        colunas << identifier(c);
        // `o` is the source query's alias, giving pairs such as `juros_mensal = o.juros_mensal`.
        atribuicoes << identifier(c) + QStringLiteral(" = o.") + identifier(c);
    }
    const QString lista = colunas.join(QStringLiteral(", "));
    // Station 1's row, once, even in a database that kept two of them.
    const QString origem =
        QStringLiteral("(SELECT %1 FROM parametros_caixa WHERE estacao = 1 LIMIT 1)").arg(lista);
    const tulvar::db::Params p = {{QStringLiteral("pEst"), estacao}};
    // The look-up and the write it decides on share one transaction.
    Transaction t(conexao);
    const bool existe =
        !conexao.exec(QStringLiteral("SELECT 1 FROM parametros_caixa WHERE estacao = :pEst"), p).isEmpty();
    // The insert uses the same list for its target and its select, which keeps each value under
    // its own column.
    const auto r =
        existe ? conexao.exec(QStringLiteral("UPDATE parametros_caixa SET %1 FROM %2 o WHERE estacao = :pEst")
                                  .arg(atribuicoes.join(QStringLiteral(", ")), origem),
                              p)
               : conexao.exec(
                     QStringLiteral("INSERT INTO parametros_caixa (estacao, %1) SELECT :pEst, %1 FROM %2 o")
                         .arg(lista, origem),
                     p);
    t.commit();
    // An empty source joins to nothing and selects nothing, so neither statement touches a row and
    // the count is 0.
    return r.affected() > 0;
}
