/*
 * Books a supplier payment in the database and works out how its amounts fall on the drawer's
 * means. The payment row comes first, because its key goes into the rows of `pagamentos2` and
 * `pagamentos3` and into the bank debits. Functions that return a db::Read only build a statement
 * with its parameters, so the caller decides when it runs; the others send theirs on the caller's
 * connection, and none commits. Bank postings become debits through one conversion, whichever way
 * they are written. The cheque class, the spreading of a withdrawal and its movement are plain
 * calculations that touch no database.
 */
#include "cash/PagamentosFornecedor.h"

#include "platform/db/Pipeline.h"
#include "shell/SaldoBancario.h"

#include <array>

namespace tulvar::pagamentos {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}
// Binds the amount as a Decimal, with no detour through a floating-point number.
QVariant V(const Decimal& d) {
    return QVariant::fromValue(d);
}
// Nothing becomes an invalid QVariant, which leaves the column empty instead of writing a zero.
template <typename T> QVariant Opcional(const std::optional<T>& v) {
    return v ? QVariant::fromValue(*v) : QVariant();
}

} // namespace

namespace {

// `%1` and `%2` are the optional key column and its value. Fill both or neither, each with its own
// trailing comma, or columns and values no longer pair up.
const char* const kInserePagamento1 =
    "insert into pagamentos1 (%1numero, numero_entrada, data, hora, total, dinheiro, cheque_bom, "
    "cheque_pre, cartao, ticket, outros, troco, codigo_fornecedor, nome_fornecedor, codigo_despesa, "
    "nome_despesa, estacao, nome_usuario, codigo_usuario, historico, juros, desconto) values "
    "(%2:pCaixa, :pEntrada, :pData, :pHora, :pTotal, :pDin, :pBom, :pPre, :pCartao, :pTicket, :pOutros, "
    ":pTroco, :pForn, :pNomeForn, :pDesp, :pNomeDesp, :pEstacao, :pUsuario, :pCodUsuario, :pHist, "
    ":pJuros, :pDesconto)";

// Binds every placeholder of the text except `:pLanc`, which InsercaoPagamento1 adds. A column
// added to the text needs its parameter here. Names and history are cut to 60 characters, the
// user's name to 30.
db::Params ParametrosPagamento1(const TPagamento1& p) {
    // The expense name counts only with its code: without one both columns stay empty, even if a
    // name was filled in. The supplier's name is written with or without a code.
    const bool despesa = p.codigo_despesa.has_value();
    return {{S("pCaixa"), p.numero},
            {S("pEntrada"), Opcional(p.numero_entrada)},
            {S("pData"), p.data},
            {S("pHora"), p.hora},
            {S("pTotal"), V(p.total)},
            {S("pDin"), V(p.meios.dinheiro)},
            {S("pBom"), V(p.meios.cheque_bom)},
            {S("pPre"), V(p.meios.cheque_pre)},
            {S("pCartao"), V(p.meios.cartao)},
            {S("pTicket"), V(p.meios.ticket)},
            {S("pOutros"), V(p.meios.outros)},
            {S("pTroco"), V(p.troco)},
            {S("pForn"), Opcional(p.codigo_fornecedor)},
            {S("pNomeForn"), p.nome_fornecedor.left(60)},
            {S("pDesp"), Opcional(p.codigo_despesa)},
            {S("pNomeDesp"), despesa ? QVariant(p.nome_despesa.left(60)) : QVariant()},
            {S("pEstacao"), p.estacao},
            {S("pUsuario"), p.nome_usuario.left(30)},
            {S("pCodUsuario"), Opcional(p.codigo_usuario)},
            {S("pHist"), p.historico.left(60)},
            {S("pJuros"), Opcional(p.juros)},
            {S("pDesconto"), Opcional(p.desconto)}};
}

} // namespace

// Has no `returning` clause, since the caller already holds the key and can put it in the detail
// rows before this statement has run.
db::Read InsercaoPagamento1(const TPagamento1& p, qint64 chave) {
    // The text is the same at every payment: made once.
    static const QString texto = S(kInserePagamento1).arg(S("lancamento, "), S(":pLanc, "));
    // The key first, where the text names it.
    db::Params params{{S("pLanc"), chave}};
    params.append(ParametrosPagamento1(p));
    return {texto, params};
}

// Both key slots are left blank, so the table's default draws the key. It must be read back, so
// this call waits for the answer, unlike the detail rows.
qint64 InserePagamento1(db::Connection& c, const TPagamento1& p) {
    return c
        .exec(S(kInserePagamento1).arg(QString(), QString()) + S(" returning lancamento"),
              ParametrosPagamento1(p))
        .integerOr(0, S("lancamento"), 0);
}

void InserePagamento2(db::Connection& c, qint64 lancamento, const TPagamento2& p) {
    InserePagamentos2(c, lancamento, {p});
}

void InserePagamentos2(db::Connection& c, qint64 lancamento, const QList<TPagamento2>& linhas) {
    // A `values` clause with no tuple is not valid SQL, so an empty list sends nothing.
    if (linhas.isEmpty())
        return;
    const db::Read insere = InsercaoPagamentos2(lancamento, linhas);
    db::execLater(c, insere.first, insere.second);
}

db::Read InsercaoPagamentos2(qint64 lancamento, const QList<TPagamento2>& linhas) {
    db::Params p{{S("pLanc"), lancamento}};
    QStringList tuplas;
    for (const TPagamento2& l : linhas) {
        // The parameter count serves as a unique suffix: it is 1 for the first row and grows by
        // five with each, giving `:pDoc1`, `:pDoc6`, `:pDoc11`. All rows share the single
        // `:pLanc`.
        const QString n = QString::number(p.size());
        tuplas << S("(:pLanc, :pDoc%1, :pAbc%1, :pValor%1, :pPagar%1, :pTipo%1)").arg(n);
        p.append({{S("pDoc") + n, Opcional(l.documento)},
                  {S("pAbc") + n, l.abc},
                  {S("pValor") + n, V(l.valor)},
                  {S("pPagar") + n, l.lanc_pagar},
                  {S("pTipo") + n, l.tipo_rec_parc}});
    }
    return {
        S("insert into pagamentos2 (lancamento, documento, abc, valor, lanc_pagar, tipo_rec_parc) values ") +
            tuplas.join(S(", ")),
        p};
}

// Must write the same columns with the same 60-character cuts as InsercaoPagamentos3, which stands
// for a series of these calls.
void InserePagamento3(db::Connection& c, qint64 lancamento, const TMovimentoBanco& m) {
    db::execLater(
        c,
        S("insert into pagamentos3 (lancamento, codigo_conta, nome_conta, data_cheque, cheque, baixa, "
          "historico, valor) values (:pLanc, :pConta, :pNome, :pData, :pCheque, :pBaixa, :pHist, :pValor)"),
        {{S("pLanc"), lancamento},
         {S("pConta"), m.codigo_conta},
         {S("pNome"), m.nome_conta.left(60)},
         {S("pData"), Opcional(m.data_cheque)},
         {S("pCheque"), Opcional(m.cheque)},
         {S("pBaixa"), m.baixa},
         {S("pHist"), m.historico.left(60)},
         {S("pValor"), V(m.valor)}});
}

// The `p3` prefix keeps these names apart from those of InsercaoPagamentos2, while `:pLanc` is
// common to both. The list is not checked for being empty, so the caller must pass at least one
// posting.
db::Read InsercaoPagamentos3(qint64 lancamento, const QList<TMovimentoBanco>& postagens) {
    db::Params p{{S("pLanc"), lancamento}};
    QStringList tuplas;
    for (int i = 0; i < postagens.size(); ++i) {
        const TMovimentoBanco& m = postagens.at(i);
        const QString n = QString::number(i);
        tuplas
            << S("(:pLanc, :p3Conta%1, :p3Nome%1, :p3Data%1, :p3Cheque%1, :p3Baixa%1, :p3Hist%1, :p3Valor%1)")
                   .arg(n);
        p.append({{S("p3Conta") + n, m.codigo_conta},
                  {S("p3Nome") + n, m.nome_conta.left(60)},
                  {S("p3Data") + n, Opcional(m.data_cheque)},
                  {S("p3Cheque") + n, Opcional(m.cheque)},
                  {S("p3Baixa") + n, m.baixa},
                  {S("p3Hist") + n, m.historico.left(60)},
                  {S("p3Valor") + n, V(m.valor)}});
    }
    return {S("insert into pagamentos3 (lancamento, codigo_conta, nome_conta, data_cheque, cheque, baixa, "
              "historico, valor) values ") +
                tuplas.join(S(", ")),
            p};
}

namespace {

// Turns a posting into a debit dated `agora`. A cheque number that is missing, zero or negative
// means no cheque, and then the cheque's date is dropped too.
TLancamentoBanco Debito(const TMovimentoBanco& m, qint64 lancamento_pagamento, const QDateTime& agora) {
    const bool cheque = m.cheque.value_or(0) > 0;
    TLancamentoBanco l;
    l.codigo_conta = m.codigo_conta;
    l.nome_conta = m.nome_conta;
    l.data = agora.date();
    if (cheque && m.data_cheque)
        l.data_cheque = *m.data_cheque;
    if (cheque)
        l.cheque = *m.cheque;
    l.historico = m.historico;
    l.debito_credito = S("D");
    l.baixa = m.baixa == u"S";
    l.valor = m.valor;
    // Only an entry cleared at once ("S") gets a clearing time; otherwise the field keeps its
    // default.
    if (l.baixa)
        l.data_baixa = agora;
    l.lancamento_pagamento = lancamento_pagamento;
    return l;
}

} // namespace

void DebitaConta(db::Connection& c, const TMovimentoBanco& m, qint64 lancamento_pagamento,
                 const QDateTime& agora) {
    GravaLancamentoBanco(c, Debito(m, lancamento_pagamento, agora));
}

namespace {

QList<TLancamentoBanco> Debitos(const QList<TMovimentoBanco>& postagens, qint64 lancamento_pagamento,
                                const QDateTime& agora) {
    QList<TLancamentoBanco> debitos;
    for (const TMovimentoBanco& m : postagens)
        debitos << Debito(m, lancamento_pagamento, agora);
    return debitos;
}

} // namespace

// The payment's key is passed as 0 because these debits only serve to build the reads and are not
// written. Run the reads, give their results to DebitosSemEspera, and use DebitaContasSemEspera
// only if it answers true, with the same postings and `agora` throughout.
std::vector<db::Read> LeiturasDebitos(const QList<TMovimentoBanco>& postagens, const QDateTime& agora) {
    return LeiturasSeguemNovos(Debitos(postagens, 0, agora));
}

bool DebitosSemEspera(const QList<TMovimentoBanco>& postagens, const QDateTime& agora,
                      const std::vector<db::Result>& lidos, std::size_t primeiro) {
    return NenhumSegueNovos(Debitos(postagens, 0, agora), lidos, primeiro);
}

void DebitaContasSemEspera(db::Connection& c, const QList<TMovimentoBanco>& postagens,
                           qint64 lancamento_pagamento, const QDateTime& agora) {
    GravaLancamentosBancoSemEspera(c, Debitos(postagens, lancamento_pagamento, agora));
}

void DebitaContas(db::Connection& c, const QList<TMovimentoBanco>& postagens, qint64 lancamento_pagamento,
                  const QDateTime& agora) {
    GravaLancamentosBanco(c, Debitos(postagens, lancamento_pagamento, agora));
}

// A cheque dated today is still current. With a date of tomorrow, `cheque_bom` 50 and `cheque_pre`
// 0 the answer is 'W': the date prefers 'V', but nothing was paid that way.
std::optional<char> ClasseCheque(const std::optional<QDate>& data_cheque, const QDate& hoje,
                                 const Decimal& cheque_bom, const Decimal& cheque_pre) {
    const bool bom = cheque_bom.sign() > 0, pre = cheque_pre.sign() > 0;
    if (!data_cheque || *data_cheque <= hoje) {
        if (bom)
            return 'W';
        if (pre)
            return 'V';
    } else {
        if (pre)
            return 'V';
        if (bom)
            return 'W';
    }
    return std::nullopt;
}

// Takes the bank cheques off first, then places what is left of `r` in three passes: an exact
// match, one larger mean, several smaller ones. With `cheque_pre` 100, `v` 60, `dinheiro` 30 and
// `r` 70, the first step records 40 as `cheque_pre`, and the remaining 30 matches `dinheiro`
// exactly.
TMeiosPagamento DistribuiSangria(const TMeiosPagamento& entrada, const Decimal& v, const Decimal& w,
                                 Decimal r) {
    TMeiosPagamento saida;
    const auto positivo = [](const Decimal& d) { return d.sign() > 0; };
    if (entrada.cheque_pre > v && positivo(entrada.cheque_pre) && positivo(v)) {
        saida.cheque_pre = entrada.cheque_pre - v;
        // The surplus can use up `r` or take it below zero, which is why each later step tests its
        // sign first.
        r = r - saida.cheque_pre;
    }
    if (entrada.cheque_bom > w && positivo(entrada.cheque_bom) && positivo(r) && positivo(w)) {
        saida.cheque_bom = entrada.cheque_bom - w;
        r = r - saida.cheque_bom;
    }
    // the order in which the rest is looked for among the means
    const std::array<std::pair<const Decimal*, Decimal*>, 6> ordem{{{&entrada.cartao, &saida.cartao},
                                                                    {&entrada.ticket, &saida.ticket},
                                                                    {&entrada.outros, &saida.outros},
                                                                    {&entrada.cheque_bom, &saida.cheque_bom},
                                                                    {&entrada.cheque_pre, &saida.cheque_pre},
                                                                    {&entrada.dinheiro, &saida.dinheiro}}};
    // An exact match wins over the order of the means: for 30, with `cartao` 50 and `ticket` 30,
    // the ticket is chosen.
    if (positivo(r))
        for (const auto& [de, para] : ordem)
            if (*de == r) {
                *para = r;
                r = Decimal();
                break;
            }
    // With no exact match, the first mean larger than the rest carries all of it: for 30, with
    // `cartao` 20 and `ticket` 50, `ticket` gets 30.
    if (positivo(r))
        for (const auto& [de, para] : ordem)
            if (*de > r) {
                *para = r;
                r = Decimal();
                break;
            }
    // No single mean covers the rest, so means are used up in order, each whole or not at all. For
    // 60, with `cartao` 20 and `dinheiro` 30, both are taken and 10 stays unrecorded.
    if (positivo(r))
        for (const auto& [de, para] : ordem)
            if (positivo(*de) && *de <= r && positivo(r)) {
                *para = *de;
                r = r - *de;
            }
    return saida;
}

TCaimov1 RetiradaPagamento(int estacao, int numero, const QDateTime& agora, const TMeiosPagamento& meios) {
    TCaimov1 m;
    m.estacao = estacao;
    m.numero = numero;
    m.data = agora.date();
    m.hora = agora.time();
    m.operacao = OperacaoCaixa::Retirada;
    m.dinheiro = meios.dinheiro;
    m.cheque_bom = meios.cheque_bom;
    m.cheque_pre = meios.cheque_pre;
    m.cartao = meios.cartao;
    m.ticket = meios.ticket;
    m.outros = meios.outros;
    // The total is summed from the columns, so it agrees with them even when part of an amount
    // could not be placed.
    m.total = meios.soma();
    return m;
}

} // namespace tulvar::pagamentos
