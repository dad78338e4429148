/*
 * Edits the service rows of a sale in `vendas6` and answers whether each edit took effect. The two
 * workflow changes, of situation and of delivered quantity, read the row first, apply the change
 * to that copy, then write the row and its `log` account in one transaction. The edits of line
 * content instead carry the "sale not booked" condition inside the SQL, so check and write are one
 * statement, and they answer from the rows it touched or returned. The closing check deletes rows
 * without a service before it counts the rest, and its counts rely on that order.
 */
#include "sales/ServicosManutencaoVendas.h"

#include "catalogue/ProdutoCadastro.h"
#include "platform/core/Format.h"

using namespace tulvar;

namespace tulvar::sales {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// Starts with " and", so it must follow a `where` clause of a statement on `vendas6` used without
// an alias. A null `lancado` does not pass either.
const QString kNaoLancada = QStringLiteral(
    " and exists (select 1 from vendas1 v where v.numero = vendas6.numero and v.lancado = 'N')");

QVariant Opcional(const std::optional<qint64>& v) {
    return v ? QVariant(*v) : QVariant();
}

// Opens no transaction of its own: the callers call it inside theirs, so the log row is committed
// or lost together with the change it tells of. The salesperson's name is written only along with
// a code.
void GravaLog(db::Connection& c, const TAutorServico& a, const QString& texto) {
    c.exec(
        QStringLiteral("insert into log (codigo_vendedor, nome_vendedor, codigo_cliente, nome_cliente, "
                       "numero_venda, estacao, operacao) values (:pVend, :pNomeVend, :pCli, :pNome, :pNum, "
                       ":pEst, :pOp)"),
        {{QStringLiteral("pVend"), Opcional(a.codigoVendedor)},
         {QStringLiteral("pNomeVend"), a.codigoVendedor ? QVariant(a.nomeVendedor) : QVariant()},
         {QStringLiteral("pCli"), Opcional(a.codigoCliente)},
         {QStringLiteral("pNome"), a.nomeCliente},
         {QStringLiteral("pNum"), a.numeroVenda},
         {QStringLiteral("pEst"), a.estacao},
         {QStringLiteral("pOp"), texto}});
}

} // namespace

// Both callers read the line before opening their transaction. `qtd_entregue` stays optional
// because a quantity never filled in differs from 0; the other amounts fall back to 0 and a null
// situation to Laboratorio.
std::optional<TLinhaServico> LeLinhaServico(db::Connection& c, qint64 pk) {
    const db::Result r =
        c.exec(QStringLiteral("select pk, codigo_servico, servico, valor, qtd, qtd_entregue, "
                              "valor_total, situacao, entregue from vendas6 where pk = :pPk"),
               {{QStringLiteral("pPk"), pk}});
    if (r.isEmpty())
        return std::nullopt;
    TLinhaServico l;
    l.pk = pk;
    l.codigo_servico = r.text(0, QStringLiteral("codigo_servico")).trimmed();
    l.servico = r.text(0, QStringLiteral("servico"));
    l.valor = r.decimalOr(0, QStringLiteral("valor"));
    l.qtd = r.decimalOr(0, QStringLiteral("qtd"));
    l.qtd_entregue = r.decimal(0, QStringLiteral("qtd_entregue"));
    l.valor_total = r.decimalOr(0, QStringLiteral("valor_total"));
    l.situacao = int(r.integerOr(0, QStringLiteral("situacao"), SituacaoServico::Laboratorio));
    l.entregue = r.text(0, QStringLiteral("entregue")).trimmed() == QLatin1String("S");
    return l;
}

// `codigo` may occur more than once in the table; the row with the lowest `id` then gives the
// name.
QString NomeSituacaoServico(db::Connection& c, int codigo) {
    return c
        .exec(
            QStringLiteral("select situacao from situacao_servico where codigo = :pCod order by id limit 1"),
            {{QStringLiteral("pCod"), codigo}})
        .text(0, 0);
}

// A missing delivered quantity is written as zero, so the log does not tell it from a real 0.
// Money is rounded half to even: 0.125 shows two decimals ending in 12, not 13.
QString TextoOperacaoServico(const TLinhaServico& l, const QString& nomeSituacao) {
    return QStringLiteral("PK.: ") + QString::number(l.pk) + kCrLf + QString::fromUtf8("CÓDIGO/SERVIÇO.: ") +
           l.codigo_servico + QStringLiteral("/") + l.servico + kCrLf + QStringLiteral("VALOR.: ") +
           formatDecimal(l.valor, 2, Rounding::HalfEven) + kCrLf + QStringLiteral("QTD SOLICITADA.: ") +
           FormatoGeral(l.qtd) + kCrLf + QStringLiteral("QTD NOVA.: ") +
           FormatoGeral(l.qtd_entregue.value_or(Decimal())) + kCrLf + QStringLiteral("VALOR TOTAL.: ") +
           formatDecimal(l.valor_total, 2, Rounding::HalfEven) + kCrLf + QString::fromUtf8("SITUAÇÃO.: ") +
           nomeSituacao;
}

bool PodeEditarQtdNova(bool temVendedor, int situacao) {
    return temVendedor && situacao != SituacaoServico::Laboratorio && situacao != SituacaoServico::Entregue;
}

// Entregue alone does not lock the line: only together with the settled flag does it, so a line
// delivered by mistake can still be moved back before its settlement.
bool PodeEditarSituacao(bool temVendedor, int situacao, bool entregue) {
    return temVendedor && !(situacao == SituacaoServico::Entregue && entregue);
}

TMudancaSituacao MudaSituacaoServico(db::Connection& c, qint64 pk, int nova, const TAutorServico& autor) {
    TMudancaSituacao m;
    std::optional<TLinhaServico> l = LeLinhaServico(c, pk);
    // A line that is gone gives the default answer: no refusal, no focus and nothing written.
    if (!l)
        return m;
    // Tests the requested quantity `qtd`, rounded to a whole number with halves to even: 1 refuses
    // the way back to the laboratory, while 0.5 rounds to 0 and lets it pass.
    if (nova == SituacaoServico::Laboratorio &&
        (l->situacao == SituacaoServico::Gaveta || l->situacao == SituacaoServico::Entregue) &&
        l->qtd.rounded(0, Rounding::HalfEven) > Decimal()) {
        m.recusa = QString::fromUtf8("Impossível mudar o status para LABORATÓRIO !");
        return m;
    }
    // Leaving Entregue clears the settled flag, so a later delivery counts as unsettled again.
    // Moving to Entregue keeps the flag as read: delivery by itself does not settle the line.
    if (nova != SituacaoServico::Entregue) {
        l->situacao = nova;
        l->entregue = false;
    } else {
        // Any quantity above zero passes here, even 0.5; ConfereFechamentoServicos rounds it and
        // refuses it at the closing.
        if (!l->qtd_entregue || *l->qtd_entregue <= Decimal()) {
            m.recusa = QString::fromUtf8("Preencha a Nova quantidade, Impossível mudar a situação!");
            return m;
        }
        l->situacao = nova;
    }
    m.focaQtdNova = nova == SituacaoServico::Gaveta;
    db::Transaction tr(c, db::Isolation::ReadCommitted);
    // `l` already holds the new situation, so the log names the state the line goes to, not the
    // one it leaves.
    GravaLog(c, autor, TextoOperacaoServico(*l, NomeSituacaoServico(c, l->situacao)));
    c.exec(QStringLiteral("update vendas6 set situacao = :pSit, entregue = :pEnt where pk = :pPk"),
           {{QStringLiteral("pSit"), l->situacao},
            {QStringLiteral("pEnt"), l->entregue ? QStringLiteral("S") : QStringLiteral("N")},
            {QStringLiteral("pPk"), pk}});
    tr.commit();
    return m;
}

void MudaQtdNovaServico(db::Connection& c, qint64 pk, const std::optional<Decimal>& qtdNova,
                        const TAutorServico& autor) {
    std::optional<TLinhaServico> l = LeLinhaServico(c, pk);
    if (!l)
        return;
    l->qtd_entregue = qtdNova;
    // The total is the new quantity times the unit value: 3 at 12.35 gives 37.05. A cleared
    // quantity is stored as null and brings the total to 0.
    l->valor_total = (qtdNova.value_or(Decimal()) * l->valor).rounded(2, Rounding::HalfEven);
    db::Transaction tr(c, db::Isolation::ReadCommitted);
    c.exec(QStringLiteral("update vendas6 set qtd_entregue = :pQtd, valor_total = :pTot where pk = :pPk"),
           {{QStringLiteral("pQtd"), qtdNova ? QVariant::fromValue(*qtdNova) : QVariant()},
            {QStringLiteral("pTot"), QVariant::fromValue(l->valor_total)},
            {QStringLiteral("pPk"), pk}});
    GravaLog(c, autor, TextoOperacaoServico(*l, NomeSituacaoServico(c, l->situacao)));
    tr.commit();
}

std::optional<qint64> IncluiLinhaServico(db::Connection& c, qint64 numero) {
    // Selecting from `vendas1` makes the insert conditional: for a sale that is booked or does not
    // exist the select yields no row, nothing is inserted and no `pk` comes back.
    const db::Result r =
        c.exec(QStringLiteral("insert into vendas6 (numero) select numero from vendas1 where "
                              "numero = :pNum and lancado = 'N' returning pk"),
               {{QStringLiteral("pNum"), numero}});
    if (r.isEmpty())
        return std::nullopt;
    return r.integer(0, 0);
}

bool ExcluiLinhaServico(db::Connection& c, qint64 pk) {
    return c.exec(QStringLiteral("delete from vendas6 where pk = :pPk") + kNaoLancada,
                  {{QStringLiteral("pPk"), pk}})
               .affected() > 0;
}

std::optional<TServicoCadastro> LeServico(db::Connection& c, const QString& codigo) {
    bool ok = false;
    // An empty or non-numeric text such as "12a" ends here without a query; "007" finds code 7.
    const qint64 n = codigo.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const db::Result r =
        c.exec(QStringLiteral("select nome, valor, aliquota from servicos where codigo = :pCod"),
               {{QStringLiteral("pCod"), n}});
    if (r.isEmpty())
        return std::nullopt;
    return TServicoCadastro{r.text(0, QStringLiteral("nome")),
                            r.text(0, QStringLiteral("aliquota")).trimmed(),
                            r.decimalOr(0, QStringLiteral("valor"))};
}

// Without a `servico` the line is cleared and `codigo` is ignored.
bool GravaServicoLinha(db::Connection& c, qint64 pk, const QString& codigo,
                       const std::optional<TServicoCadastro>& servico) {
    db::Params p{{QStringLiteral("pPk"), pk}};
    QString sql;
    if (!servico) {
        sql = QStringLiteral("update vendas6 set codigo_servico = null, servico = null, aliquota = null, "
                             "valor_total = 0 where pk = :pPk");
    } else {
        sql = QStringLiteral(
            "update vendas6 set codigo_servico = :pCod, servico = :pNome, valor_total = :pValor");
        // The conversion is not checked here, so `codigo` must be one LeServico accepted; other
        // text would be stored as 0.
        p << qMakePair(QStringLiteral("pCod"), QVariant(codigo.trimmed().toLongLong()))
          << qMakePair(QStringLiteral("pNome"), QVariant(servico->nome.toUpper()))
          << qMakePair(QStringLiteral("pValor"), QVariant::fromValue(servico->valor));
        // A service without a tax code leaves the line's present one in place.
        if (!servico->aliquota.isEmpty()) {
            sql += QStringLiteral(", aliquota = :pAliq");
            p << qMakePair(QStringLiteral("pAliq"), QVariant(servico->aliquota));
        }
        // The `where` has to come after the optional column and before kNaoLancada, which
        // continues it.
        sql += QStringLiteral(" where pk = :pPk");
    }
    return c.exec(sql + kNaoLancada, p).affected() > 0;
}

// A column name cannot be a bound parameter, so it goes into the text through db::identifier. No
// other column is recalculated from the new value.
bool GravaCampoServico(db::Connection& c, qint64 pk, const QString& campo, const QVariant& valor) {
    return c.exec(QStringLiteral("update vendas6 set ") + db::identifier(campo) +
                      QStringLiteral(" = :pValor where pk = :pPk") + kNaoLancada,
                  {{QStringLiteral("pValor"), valor}, {QStringLiteral("pPk"), pk}})
               .affected() > 0;
}

std::optional<QString> ConfereFechamentoServicos(db::Connection& c, qint64 numero, bool temVendedor) {
    const db::Params p{{QStringLiteral("pNum"), numero}};
    // The deletion stands even when the closing is refused below. On a booked sale it removes
    // nothing, and such lines are then counted.
    c.exec(QStringLiteral("delete from vendas6 where numero = :pNum and (codigo_servico is null)") +
               kNaoLancada,
           p);
    const db::Result r =
        c.exec(QStringLiteral(
                   "select count(*) as linhas, coalesce(sum(case when situacao = 3 and coalesce(entregue, "
                   "'N') = 'N' then 1 else 0 end), 0) as a_liquidar from vendas6 where numero = :pNum"),
               p);
    // The delivered quantity rounded to a whole number, halves to even: 0,5 counts as none.
    const db::Result q = c.exec(QStringLiteral("select qtd_entregue from vendas6 where numero = :pNum and "
                                               "situacao = 3 order by pk"),
                                p);
    // A null quantity counts as 0 and is refused too, also on lines already settled.
    for (int i = 0; i < q.rows(); ++i)
        if (q.decimal(i, 0).value_or(Decimal()).rounded(0, Rounding::HalfEven).isZero())
            return QStringLiteral("Serviço Sem quantidade de entrega, Informe a quantidade!");
    // The counts are equal when every line is delivered and unsettled: 3 of 3 needs a salesperson,
    // 2 of 3 does not. A sale without lines gives 0 and 0, and so asks for one as well.
    if (r.integerOr(0, QStringLiteral("a_liquidar"), 0) == r.integerOr(0, QStringLiteral("linhas"), 0) &&
        !temVendedor)
        return QStringLiteral("Selecione o vendedor!");
    return std::nullopt;
}

} // namespace tulvar::sales
