/*
 * Finds the sales that still hold a service, words the refusal that lists them, and checks whether
 * a tax code is registered. The message keeps the order of the list it is given, so the query's
 * ascending order is what the user reads.
 */
#include "parties/CadastroServicos.h"

#include <QStringList>

using namespace tulvar;

QList<qint64> VendasDoServico(db::Connection& conexao, qint64 codigo) {
    QList<qint64> l;
    const db::Result r = conexao.exec(
        QStringLiteral("SELECT DISTINCT NUMERO FROM VENDAS6 WHERE CODIGO_SERVICO = :wCOD ORDER BY NUMERO"),
        {{QStringLiteral("wCOD"), codigo}});
    for (int i = 0; i < r.rows(); ++i)
        l.append(r.integer(i, 0).value_or(0));
    return l;
}

QString MensagemVendasServico(const QList<qint64>& vendas) {
    QStringList n;
    for (qint64 v : vendas)
        n << QString::number(v);
    return QStringLiteral(
               "Existe Venda(s) deste serviço, impossivel excluir!\rPara continuar estorne e exclua a "
               "venda! Nº Venda(s) .: ") +
           n.join(QStringLiteral(", "));
}

bool AliquotaExiste(db::Connection& conexao, const QString& aliquota) {
    // The code is compared as given, without trimming; one matching row is enough.
    return !conexao
                .exec(QStringLiteral("select aliquota from aliquotas where aliquota = :nAliq"),
                      {{QStringLiteral("nAliq"), aliquota}})
                .isEmpty();
}
