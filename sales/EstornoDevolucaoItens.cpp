/*
 * Undoes the return of a sale line once the user has agreed. EstornaDevolucao checks the line and
 * asks its question before opening a serializable booking, in which Estorna does the work. Estorna
 * locks the lines, customers, products and voucher and takes the goods out of stock, then goes
 * line by line through customer credit, cash movement, installments, the line's own state and the
 * log. A refusal is thrown as TRecusa from the step that finds it, so the steps already done are
 * undone with it. `feito` reports whether there was anything to reverse.
 */
#include "sales/EstornoDevolucaoItens.h"

#include "platform/db/Booking.h"
#include "sales/DevolucaoItens.h"
#include "sales/EstoqueDevolucao.h"
#include "shell/funcoes_mensagens.h"

#include <QList>

using namespace tulvar;

namespace tulvar::sales {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}
const QString kCrLf = QStringLiteral("\r\n");
QVariant V(const Decimal& d) {
    return QVariant::fromValue(d);
}

// Cells handed on as parameters, null staying null.
QVariant Inteiro(const db::Result& r, int i, const char* col) {
    const auto v = r.integer(i, S(col));
    return v ? QVariant(*v) : QVariant();
}
QVariant Texto(const db::Result& r, int i, const char* col) {
    return r.isNull(i, S(col)) ? QVariant() : QVariant(r.text(i, S(col)));
}
QVariant Data(const db::Result& r, int i, const char* col) {
    const auto v = r.date(i, S(col));
    return v ? QVariant(*v) : QVariant();
}

// Serves two refusals: a voucher already used, and a customer balance smaller than the credit the
// return gave.
const char* const kCreditoUtilizado =
    "O crédito gerado dessa Devolução ja foi utilizado, Impossivel estornar Devolução";
const char* const kOutroDia = "Data da devolução diferente da data atual, impossível efetuar o estorno!";

// A refusal inside the transaction: everything is rolled back and its text shown.
class TRecusa : public std::exception {
public:
    // what() is not overridden, so a handler has to catch TRecusa itself to get at the text.
    explicit TRecusa(const char* texto) : texto_(S(texto)) {}
    const QString& texto() const { return texto_; }

private:
    QString texto_;
};

// The optional fields keep null apart from zero, and Estorna branches on that: a line without a
// voucher skips the voucher steps.
struct TLinhaEstorno {
    qint64 pk = 0;
    std::optional<qint64> codigo_produto, codigo_credito_pdv, cliente_credito;
    QString nome_produto;
    Decimal qtd, qtd_devolvida, valor_total, credito;
    std::optional<QDate> data_devolucao;
};

// The list comes back empty when the line is not, or no longer, a returned line of this sale;
// Estorna then stops without changing anything.
QList<TLinhaEstorno> LinhasEstorno(db::Connection& c, qint64 numero, qint64 pk, bool vales) {
    const db::Params p{{S("pNum"), numero}, {S("pPk"), pk}};
    const QString colunas =
        S("pk, codigo_produto, codigo_credito_pdv, codigo_cliente_credito_gerado, nome_produto, "
          "qtd, qtd_devolvida, valor_total, credito_compra_gerado, data_devolucao");
    // Reads the state again under a lock. The check in EstornaDevolucao ran outside the
    // transaction and before the question, so the line may have been reversed elsewhere in the
    // meantime.
    const db::Result foco = c.exec(
        S("SELECT codigo_credito_pdv FROM vendas2 WHERE pk = :pPk AND numero = :pNum AND devolvido = 'S' "
          "FOR UPDATE"),
        p);
    QList<TLinhaEstorno> linhas;
    if (foco.isEmpty())
        return linhas;
    // With `vales` off the voucher is ignored, and even a line that has one is reversed alone.
    const auto vale = foco.integer(0, 0);
    // A line of a voucher brings every returned line of it; a line without one comes alone.
    const db::Result r =
        vales && vale
            ? c.exec(S("SELECT ") + colunas +
                         S(" FROM vendas2 WHERE numero = :pNum AND codigo_credito_pdv = :pVale AND "
                           "devolvido = 'S' ORDER BY pk FOR UPDATE"),
                     {p.at(0), {S("pVale"), *vale}})
            : c.exec(S("SELECT ") + colunas + S(" FROM vendas2 WHERE pk = :pPk FOR UPDATE"), {p.at(1)});
    for (int i = 0; i < r.rows(); ++i) {
        TLinhaEstorno l;
        l.pk = r.integerOr(i, S("pk"), 0);
        l.codigo_produto = r.integer(i, S("codigo_produto"));
        l.codigo_credito_pdv = r.integer(i, S("codigo_credito_pdv"));
        l.cliente_credito = r.integer(i, S("codigo_cliente_credito_gerado"));
        l.nome_produto = r.text(i, S("nome_produto"));
        l.qtd = r.decimalOr(i, S("qtd"));
        l.qtd_devolvida = r.decimalOr(i, S("qtd_devolvida"));
        l.valor_total = r.decimalOr(i, S("valor_total"));
        l.credito = r.decimalOr(i, S("credito_compra_gerado"));
        l.data_devolucao = r.date(i, S("data_devolucao"));
        linhas << l;
    }
    return linhas;
}

// What the return of line `pk` took from the sale's installments given back, no more: a lowered
// one raised by what it lost (opened again when the return closed it at its partial payment), a
// deleted one made again with the value it had, the plan and the other lines' records then
// pointing at the new one; the sale's total gets back what the return took off it.
void RestauraParcelas(db::Connection& c, qint64 numero, qint64 pk, const TContextoDevolucao& k,
                      QString& texto) {
    // The left join shows through `existe` whether the installment is still there. The lock names
    // d alone because PostgreSQL refuses FOR UPDATE on the nullable side of an outer join.
    const db::Result r =
        c.exec(S("SELECT d.lancamento, d.abc, d.vencimento, d.valor, d.fechada, d.total_venda, "
                 "r.lancamento AS existe, r.abc AS abc_atual, r.valor AS atual FROM devolucao_parcelas d "
                 "LEFT JOIN receber r ON r.lancamento = d.lancamento WHERE d.vendas2_pk = :pPk ORDER BY "
                 "d.lancamento, d.pk FOR UPDATE OF d"),
               {{S("pPk"), pk}});
    // Without a record the return took nothing from the installments, and the sale's total is left
    // alone too.
    if (r.isEmpty())
        return;
    const db::Result cab =
        c.exec(S("SELECT codigo_cliente, nome_cliente, emissao, documento, numero_protocolo "
                 "FROM vendas1 WHERE numero = :pNum"),
               {{S("pNum"), numero}});
    Decimal volta;
    for (int i = 0; i < r.rows(); ++i) {
        const Decimal valor = r.decimalOr(i, S("valor"));
        const qint64 lanc = r.integerOr(i, S("lancamento"), 0);
        // Summed before the check on valor, so a record that lowered the sale's total but no
        // installment still counts.
        volta += r.decimalOr(i, S("total_venda"));
        if (valor <= Decimal())
            continue;
        if (!r.isNull(i, S("existe"))) {
            const Decimal atual = r.decimalOr(i, S("atual"));
            texto += S("ARRUMA PARCELA ") + r.text(i, S("abc_atual")) + S(", LANCAMENTO ") +
                     QString::number(lanc) + S(" NO VALOR DE R$ ") + Valor2(atual) + S(" PARA R$ ") +
                     Valor2(atual + valor) + kCrLf;
            // The right-hand sides see the row as it was, so valor = valor_t_parc compares the
            // lowered value. Say an installment of 100 had 60 paid in part and the return took 40:
            // it was closed at 60, and now it goes to 100 with recebido 'N' and no receipt data.
            // If the return did not close it, or its value has since moved away from the partial
            // payment, the receipt data stays.
            c.exec(S("UPDATE receber SET valor = valor + :pValor, recebido = CASE WHEN :pFec AND recebido = "
                     "'S' AND valor = valor_t_parc THEN 'N' ELSE recebido END, valor_recebido = CASE WHEN "
                     ":pFec AND recebido = 'S' AND valor = valor_t_parc THEN NULL ELSE valor_recebido END, "
                     "data_recebimento = CASE WHEN :pFec AND recebido = 'S' AND valor = valor_t_parc THEN "
                     "NULL ELSE data_recebimento END WHERE lancamento = :pLanc"),
                   {{S("pValor"), V(valor)},
                    {S("pFec"), r.flag(i, S("fechada")).value_or(false)},
                    {S("pLanc"), lanc}});
            continue;
        }
        const QString letra = r.text(i, S("abc")).trimmed();
        // Customer, issue date and protocol come from the sale, while due date, letter and value
        // come from the return's record. `documento` takes the sale's numero, and
        // `documento_vendas` the sale's own documento.
        const qint64 nova =
            c.exec(S("INSERT INTO receber (estacao, codigo_cliente, nome_cliente, emissao, vencimento, "
                     "documento, documento_vendas, abc, valor, recebido, historico, numero_protocolo) "
                     "VALUES "
                     "(:pEst, :pCli, :pNome, :pEmi, :pVenc, :pNum, :pDoc, :pAbc, :pValor, 'N', :pHist, "
                     ":pProt) RETURNING lancamento"),
                   {{S("pEst"), k.estacao},
                    {S("pCli"), Inteiro(cab, 0, "codigo_cliente")},
                    {S("pNome"), Texto(cab, 0, "nome_cliente")},
                    {S("pEmi"), Data(cab, 0, "emissao")},
                    {S("pVenc"), Data(r, i, "vencimento")},
                    {S("pNum"), numero},
                    {S("pDoc"), Inteiro(cab, 0, "documento")},
                    {S("pAbc"), letra},
                    {S("pValor"), V(valor)},
                    {S("pHist"), S("VENDA - VENDA A PRAZO *ESTORNO DEVOLUÇÃO*")},
                    {S("pProt"), Texto(cab, 0, "numero_protocolo")}})
                .integer(0, 0)
                .value_or(0);
        texto += S("INSERE PARCELA ") + letra + S(", LANCAMENTO ") + QString::number(nova) +
                 S(" NO VALOR DE R$ ") + Valor2(valor) + kCrLf;
        // Other returned lines of the sale may have lowered the same installment before it was
        // deleted. If one took 30 of 100 and this one the last 70, the new installment starts at
        // 70. Pointing the other record at it lets a later reversal raise it to 100; otherwise
        // that reversal would find nothing and insert a second installment.
        const db::Params troca{{S("pNova"), nova}, {S("pLanc"), lanc}, {S("pNum"), numero}};
        c.exec(S("UPDATE vendas3 SET receber = :pNova WHERE numero = :pNum AND receber = :pLanc"), troca);
        c.exec(S("UPDATE devolucao_parcelas SET lancamento = :pNova WHERE lancamento = :pLanc AND "
                 "vendas2_pk IN (SELECT pk FROM vendas2 WHERE numero = :pNum)"),
               troca);
    }
    if (volta > Decimal())
        c.exec(S("UPDATE vendas1 SET total = COALESCE(total, 0) + :pT WHERE numero = :pNum"),
               {{S("pT"), V(volta)}, {S("pNum"), numero}});
    // With the records gone, the same amounts cannot be given back a second time.
    c.exec(S("DELETE FROM devolucao_parcelas WHERE vendas2_pk = :pPk"), {{S("pPk"), pk}});
}

// `feito` is cleared first and set after the last statement, so it is not left true by a run that
// stopped on the way.
void Estorna(db::Connection& c, qint64 numero, qint64 pk, const TContextoDevolucao& k, bool& feito) {
    feito = false;
    const QList<TLinhaEstorno> linhas = LinhasEstorno(c, numero, pk, k.controlarCreditoPdv);
    if (linhas.isEmpty())
        return;
    QList<qint64> pks;
    QList<qint64> clientes;
    // Collects the customers who were given credit, each once. With none, ListaChaves gives an
    // empty array and the lock below takes no row.
    for (const TLinhaEstorno& l : linhas) {
        pks << l.pk;
        if (l.credito > Decimal() && l.cliente_credito && !clientes.contains(*l.cliente_credito))
            clientes << *l.cliente_credito;
    }
    // The customers first, then the products, as the booking takes them.
    c.exec(S("SELECT codigo FROM clientes WHERE codigo = ANY(CAST(:pClis AS integer[])) ORDER BY codigo FOR "
             "NO KEY "
             "UPDATE"),
           {{S("pClis"), ListaChaves(clientes)}});
    TravaProdutosLinhas(c, pks);
    // The first line speaks for the whole list: with voucher control on, LinhasEstorno gathered
    // the lines by this voucher, or returned a single line without one.
    const auto vale = linhas.first().codigo_credito_pdv;
    if (k.controlarCreditoPdv && vale) {
        const db::Result v = c.exec(S("SELECT utilizado FROM credito_pdv WHERE codigo = :pCod FOR UPDATE"),
                                    {{S("pCod"), *vale}});
        // The voucher row is locked by the read, so it cannot be marked as used between this check
        // and the end of the booking. A voucher code with no row does not stop the reversal.
        if (!v.isEmpty() && v.flag(0, 0).value_or(false))
            throw TRecusa(kCreditoUtilizado);
    }
    // Every line of a reversal that goes on leaves stock again, whatever its value.
    RetiraEstoqueLinhas(c, pks, k);
    const db::Result venda =
        c.exec(S("SELECT tipo, codigo_cliente, nome_cliente FROM vendas1 WHERE numero = :pNum"),
               {{S("pNum"), numero}});
    // Type P is the sale on credit, the one case in which installments are restored below.
    const bool prazo = venda.text(0, S("tipo")).trimmed() == u"P";
    // The lines come in key order, so with a voucher this is the one with the lowest pk, which
    // need not be the line the user chose.
    const TLinhaEstorno& p = linhas.first();
    QString texto =
        S("-ESTORNO DEVOLUÇÃO DE PRODUTO-") + kCrLf +
        S("PK/CÓDIGO/PRODUTO/QTD/QTD DEVOLVIDA/DATA DEVOLUÇÃO") + kCrLf + QString::number(p.pk) +
        QLatin1Char('/') + (p.codigo_produto ? QString::number(*p.codigo_produto) : QString()) +
        QLatin1Char('/') + p.nome_produto + QLatin1Char('/') + Valor2(p.qtd) + QLatin1Char('/') +
        Valor2(p.qtd_devolvida) + QLatin1Char('/') +
        (p.data_devolucao ? p.data_devolucao->toString(QStringLiteral("dd/MM/yyyy")) : QString()) + kCrLf;
    for (const TLinhaEstorno& l : linhas) {
        if (l.credito > Decimal()) {
            // The balance is read again for each line, because an earlier one may have drawn on
            // it. With a balance of 50 and two credits of 30, the first leaves 20 and the second
            // is refused, which also rolls back the first. A line without a customer passes null,
            // finds no row and is refused, so the update below has a customer code to use.
            const db::Result saldo =
                c.exec(S("SELECT COALESCE(credito_compra, 0) FROM clientes WHERE codigo = :pCli"),
                       {{S("pCli"), l.cliente_credito ? QVariant(*l.cliente_credito) : QVariant()}});
            // Credit no longer wholly on the balance was spent: the return stands.
            if (saldo.isEmpty() || saldo.decimal(0, 0).value_or(Decimal()) < l.credito)
                throw TRecusa(kCreditoUtilizado);
            c.exec(S("UPDATE clientes SET credito_compra = COALESCE(credito_compra, 0) - :pC WHERE codigo = "
                     ":pCli"),
                   {{S("pC"), V(l.credito)}, {S("pCli"), *l.cliente_credito}});
            texto += S("RETIRA O CRÉDITO GERADO NO VALOR DE R$ ") + Valor2(l.credito) + kCrLf;
        }
        // Looks for the cash movement of this line's return that is not yet reversed, taking the
        // lowest lancamento. A return that paid out no cash finds none, and the date rule below
        // does not apply to it.
        const db::Result m = c.exec(
            S("SELECT lancamento, data, total FROM caimov1 WHERE numero_venda = :pNum AND operacao = 'D' AND "
              "estornado = 'N' AND numero_venda_produto = :pPk ORDER BY lancamento LIMIT 1 FOR UPDATE"),
            {{S("pNum"), numero}, {S("pPk"), l.pk}});
        if (!m.isEmpty()) {
            // A movement without a date differs from today as well, and is refused.
            if (m.date(0, S("data")) != k.hoje)
                throw TRecusa(kOutroDia);
            // The movement stays on record and is only marked as reversed, which also keeps the
            // query above from picking it again.
            c.exec(S("UPDATE caimov1 SET estornado = 'S' WHERE lancamento = :pLanc"),
                   {{S("pLanc"), m.integerOr(0, S("lancamento"), 0)}});
            const Decimal total = m.decimalOr(0, S("total"));
            texto += S("ESTORNA A DEVOLUÇÃO NO VALOR DE R$ ") + Valor2(total) + kCrLf;
        }
        if (prazo)
            RestauraParcelas(c, numero, l.pk, k, texto);
        // This must come after RetiraEstoqueLinhas, which reads the qtd_devolvida cleared here.
        // With devolvido back at 'N', a second attempt on the line ends as Nada. A line that was
        // split off for the return stays a separate line; it is not merged back.
        c.exec(S("UPDATE vendas2 SET data_estornado = :pHoje, estornado = 'S', qtd_devolvida = NULL, "
                 "data_devolucao = NULL, devolvido = 'N' WHERE pk = :pPk"),
               {{S("pHoje"), k.hoje}, {S("pPk"), l.pk}});
        // Lines of one voucher share its code, so later passes set the same flag again.
        if (k.controlarCreditoPdv && l.codigo_credito_pdv)
            c.exec(S("UPDATE credito_pdv SET estornado = true WHERE codigo = :pCod"),
                   {{S("pCod"), *l.codigo_credito_pdv}});
        c.exec(S("INSERT INTO log (estacao, operacao, codigo_cliente, nome_cliente, numero_venda) VALUES "
                 "(:pEst, "
                 ":pOp, :pCli, :pNome, :pNum)"),
               {{S("pEst"), k.estacao},
                {S("pOp"), texto},
                {S("pCli"), Inteiro(venda, 0, "codigo_cliente")},
                {S("pNome"), Texto(venda, 0, "nome_cliente")},
                {S("pNum"), numero}});
    }
    feito = true;
}

} // namespace

TResultadoEstornoDevolucao EstornaDevolucao(db::Connection& c, qint64 numero, qint64 pk,
                                            const TContextoDevolucao& k) {
    // A first look without locks, so the user is not asked about a line that is not returned. The
    // check that counts is the one LinhasEstorno makes under a lock.
    const db::Result l = c.exec(S("SELECT devolvido FROM vendas2 WHERE pk = :pPk"), {{S("pPk"), pk}});
    if (l.isEmpty() || l.text(0, 0).trimmed() != u"S")
        return TResultadoEstornoDevolucao::Nada;
    // Asked before the booking starts, so no row stays locked while the user decides.
    if (!Pergunta(S("Deseja estornar esta devolução?")))
        return TResultadoEstornoDevolucao::Nada;
    bool feito = false;
    try {
        // The lambda works on `feito` by reference, which is how the outcome gets out of the
        // booking.
        db::runBooking(c, db::Isolation::Serializable,
                       [&](db::Transaction&) { Estorna(c, numero, pk, k, feito); });
    } catch (const TRecusa& r) {
        // The message appears after the booking has been left, so its locks do not wait for the
        // user. Errors other than TRecusa are not caught here and go on to the caller.
        Alerta(r.texto());
        return TResultadoEstornoDevolucao::Recusada;
    }
    // Without an exception, `feito` is false when the line turned out not to be a returned line of
    // sale `numero` once it was read under the lock.
    return feito ? TResultadoEstornoDevolucao::Estornada : TResultadoEstornoDevolucao::Nada;
}

} // namespace tulvar::sales
