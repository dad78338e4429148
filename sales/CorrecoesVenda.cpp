/*
 * Writes single corrections to a sale's header in vendas1 and looks up the customer or salesperson
 * they need. The dated corrections share one condition, kAinda, and the parameters from Chave; the
 * number of rows changed then tells whether the sale was still open. The observations and the
 * specifications have conditions of their own. Changing the sale type also touches the
 * installments, so it runs in a transaction.
 */
#include "sales/CorrecoesVenda.h"

#include <QSet>

namespace tulvar::sales {

namespace {

// Appended to the update statements, and to the check in CorrigeDesconto. It starts with a blank
// because it follows SQL text directly, and any statement using it must bind pNum and pHoje, which
// Chave supplies.
const QString kAinda = QStringLiteral(" where numero = :pNum and lancado = 'N' and emissao = :pHoje");

db::Params Chave(qint64 numero, const QDate& hoje) {
    return {{QStringLiteral("pNum"), numero}, {QStringLiteral("pHoje"), hoje}};
}

// No row changed is read as JaLancada, which also covers a number that does not exist or a sale of
// another day.
TResultadoCorrecao Resultado(const db::Result& r) {
    return r.affected() > 0 ? TResultadoCorrecao::Gravada : TResultadoCorrecao::JaLancada;
}

// The code and name of the customer or the salesperson, both empty when there is none.
TResultadoCorrecao CorrigePessoa(db::Connection& c, qint64 numero, const QDate& hoje, const QString& update,
                                 std::optional<qint64> codigo, const QString& nome) {
    db::Params p = Chave(numero, hoje);
    // The code decides for both columns: without one, the name is written as null too, whatever
    // the caller passed in nome.
    p << db::Params::value_type(QStringLiteral("pCod"), codigo ? QVariant(*codigo) : QVariant())
      << db::Params::value_type(QStringLiteral("pNome"), codigo ? QVariant(nome) : QVariant());
    return Resultado(c.exec(update + kAinda, p));
}

} // namespace

// The column name becomes part of the SQL text and cannot be a bound parameter, so only these
// exact names, case included, are accepted. Columns with rules of their own, such as desconto or
// tipo, must stay out of the list, or they could be changed without those rules.
bool ColunaLivre(const QString& coluna) {
    static const QSet<QString> livres{QStringLiteral("np"),
                                      QStringLiteral("possui_nota"),
                                      QStringLiteral("numero_protocolo"),
                                      QStringLiteral("hora"),
                                      QStringLiteral("codigo_rastreio"),
                                      QStringLiteral("obs1"),
                                      QStringLiteral("obs2"),
                                      QStringLiteral("obs3"),
                                      QStringLiteral("obs4"),
                                      QStringLiteral("numero_cfe")};
    return livres.contains(coluna);
}

TResultadoCorrecao CorrigeColuna(db::Connection& c, qint64 numero, const QDate& hoje, const QString& coluna,
                                 const QVariant& valor) {
    if (!ColunaLivre(coluna))
        return TResultadoCorrecao::Invalida;
    db::Params p = Chave(numero, hoje);
    p << db::Params::value_type(QStringLiteral("pValor"), valor);
    return Resultado(c.exec(QStringLiteral("update vendas1 set ") + db::identifier(coluna) +
                                QStringLiteral(" = :pValor") + kAinda,
                            p));
}

TResultadoCorrecao GravaObservacoes(db::Connection& c, qint64 numero, const QStringList& textos) {
    db::Params p{{QStringLiteral("pNum"), numero}};
    // The four columns are all rewritten. value(i) yields a null string past the end of the list,
    // so passing two texts also replaces obs3 and obs4; entries after the fourth are ignored.
    for (int i = 0; i < 4; ++i)
        p << db::Params::value_type(QStringLiteral("pObs") + QString::number(i + 1), textos.value(i));
    return Resultado(c.exec(QStringLiteral("update vendas1 set obs1 = :pObs1, obs2 = :pObs2, obs3 = :pObs3, "
                                           "obs4 = :pObs4 where numero = :pNum and lancado = 'N'"),
                            p));
}

bool GravaEspecificacoes(db::Connection& c, qint64 numero, const QString& texto) {
    // Exactly 60 UTF-16 units are accepted and 61 refused. The result reports only this length
    // check, not whether a sale had that number.
    if (texto.size() > kTamanhoEspecificacoes)
        return false;
    c.exec(QStringLiteral("update vendas1 set codigo_rastreio = :pTexto where numero = :pNum"),
           {{QStringLiteral("pTexto"), texto}, {QStringLiteral("pNum"), numero}});
    return true;
}

std::optional<TClienteVenda> LeClienteVenda(db::Connection& c, qint64 codigo) {
    const db::Result r = c.exec(
        QStringLiteral("select nome, fantasia, credito, spc, pessoa from clientes where codigo = :nCod"),
        {{QStringLiteral("nCod"), codigo}});
    if (r.rows() == 0)
        return std::nullopt;
    // Fields are read by position, so the select's column order must match the struct. The last
    // three are trimmed because they are later compared with single letters.
    return TClienteVenda{r.text(0, 0), r.text(0, 1), r.text(0, 2).trimmed(), r.text(0, 3).trimmed(),
                         r.text(0, 4).trimmed()};
}

QString NomeClienteVenda(const TClienteVenda& cliente, const QString& nomeAtual) {
    if (cliente.pessoa == u"F")
        return cliente.nome;
    // A trade name made only of blanks counts as missing and gives way to nome; otherwise it is
    // returned untrimmed.
    if (cliente.pessoa == u"J")
        return cliente.fantasia.trimmed().isEmpty() ? cliente.nome : cliente.fantasia;
    return nomeAtual;
}

bool ClienteIrregular(const TClienteVenda& cliente) {
    return cliente.credito == u"N" || cliente.spc == u"S";
}

TResultadoCorrecao CorrigeCliente(db::Connection& c, qint64 numero, const QDate& hoje,
                                  std::optional<qint64> codigo, const QString& nome) {
    return CorrigePessoa(c, numero, hoje,
                         QStringLiteral("update vendas1 set codigo_cliente = :pCod, nome_cliente = :pNome"),
                         codigo, nome);
}

std::optional<QString> LeVendedorVenda(db::Connection& c, qint64 codigo) {
    const db::Result r = c.exec(QStringLiteral("select nome from vendedores where codigo = :nCod"),
                                {{QStringLiteral("nCod"), codigo}});
    if (r.rows() == 0)
        return std::nullopt;
    return r.text(0, 0);
}

TResultadoCorrecao CorrigeVendedor(db::Connection& c, qint64 numero, const QDate& hoje,
                                   std::optional<qint64> codigo, const QString& nome) {
    return CorrigePessoa(c, numero, hoje,
                         QStringLiteral("update vendas1 set codigo_vendedor = :pCod, nome_vendedor = :pNome"),
                         codigo, nome);
}

TResultadoCorrecao CorrigeDesconto(db::Connection& c, qint64 numero, const QDate& hoje,
                                   const std::optional<Decimal>& desconto) {
    // An absent discount is checked as zero but stored as null; the SQL coalesces it to zero for
    // the total.
    const Decimal d = desconto.value_or(Decimal());
    if (d < Decimal())
        return TResultadoCorrecao::Invalida;
    db::Params p = Chave(numero, hoje);
    p << db::Params::value_type(QStringLiteral("pDesc"),
                                desconto ? QVariant::fromValue(*desconto) : QVariant());
    // The sub-total is compared as stored, in the same statement that writes.
    const db::Result r = c.exec(
        QStringLiteral("update vendas1 set desconto = cast(:pDesc as numeric), total = coalesce(sub_total, "
                       "0) - coalesce(cast(:pDesc as numeric), 0)") +
            kAinda + QStringLiteral(" and coalesce(cast(:pDesc as numeric), 0) <= coalesce(sub_total, 0)"),
        p);
    if (r.affected() > 0)
        return TResultadoCorrecao::Gravada;
    // No row changed has two possible causes, so the condition is tried again without the
    // discount. If the sale is still open, the value was too high; otherwise it was booked or is
    // not of today.
    const db::Result ainda = c.exec(QStringLiteral("select 1 from vendas1") + kAinda, Chave(numero, hoje));
    return ainda.rows() > 0 ? TResultadoCorrecao::Invalida : TResultadoCorrecao::JaLancada;
}

TResultadoCorrecao CorrigeTipo(db::Connection& c, qint64 numero, const QDate& hoje, bool vista) {
    // The header and the installments must change together, so the commit comes only after both
    // statements.
    db::Transaction t(c, db::Isolation::ReadCommitted);
    // The change is computed from the sub-total because the discount is reset in the same
    // statement. With a sub-total of 80, 50 in cash and 40 by card, troco becomes 10. The credit
    // branch zeroes the payments and the change, and empties receber.
    const QString sql =
        vista ? QStringLiteral(
                    "update vendas1 set desconto = 0, total = sub_total, tipo = 'V', descricao = null, "
                    "troco = coalesce(dinheiro, 0) + coalesce(cheque_bom, 0) + coalesce(cheque_pre, 0) "
                    "+ coalesce(cartao, 0) + coalesce(ticket, 0) + coalesce(outros, 0) "
                    "- coalesce(sub_total, 0)")
              : QStringLiteral(
                    "update vendas1 set desconto = 0, total = sub_total, tipo = 'P', receber = null, "
                    "dinheiro = 0, cheque_bom = 0, cheque_pre = 0, cartao = 0, ticket = 0, outros = 0, "
                    "troco = 0");
    const db::Result r = c.exec(sql + kAinda, Chave(numero, hoje));
    if (r.affected() == 0)
        return TResultadoCorrecao::JaLancada;
    // This delete has no booking condition of its own: it relies on the update above having
    // matched the open sale.
    if (vista)
        c.exec(QStringLiteral("DELETE FROM vendas3 WHERE numero = :pNum"),
               {{QStringLiteral("pNum"), numero}});
    t.commit();
    return TResultadoCorrecao::Gravada;
}

} // namespace tulvar::sales
