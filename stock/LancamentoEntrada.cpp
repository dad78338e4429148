/*
 * Posts a purchase entry, turning its header, items, installments and bank lines into payables,
 * payments, bank and till movements and stock. LancaEntrada runs Prepara first and then, for tipo
 * "V", DecideVista, which may question the clerk before the transaction starts. Inside
 * TransacaoEntrada the header is read afresh, the money side is booked before the products, and
 * `lancado` is set at the end. Refusals found before the transaction are returned as text; those
 * found inside it are thrown as Recusa, because rows may already have been written by then.
 */
#include "stock/LancamentoEntrada.h"

#include "catalogue/MovimentoEstoque.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/db/ReusedStatements.h"
#include "stock/RateioEntrada.h"
#include "stock/TransacaoEntrada.h"
#include "stock/ValoresSql.h"

#include <QHash>

namespace tulvar::estoque {

namespace {

using sql::Opcional;
using sql::S;
using sql::V;

// Needed twice: DecideVista returns it, and LancaVista throws it when the session is gone by the
// time of booking.
const QString kSemCaixa = S("Não há caixa aberto nesta estação para lançar a entrada à vista!");
const QString kJaLancada = S("Entrada Já Lançada!");
// Thrown when the bank lines differ from the ones DecideVista saw, or when a cheque no longer gets
// a class.
const QString kBancoMudou = S("Os lançamentos bancários da entrada mudaram. Tente novamente!");

using Recusa = RecusaEntrada;

// A snapshot of the entry's header. It does not follow later updates, so the steps that depend on
// current totals read it again.
struct TEntrada {
    qint64 numero = 0;
    bool lancado = false, xml = false;
    QString tipo, possui_nota, nome_fornecedor, nome_despesa;
    std::optional<QDate> emissao;
    std::optional<qint64> documento, codigo_fornecedor, codigo_despesa;
    Decimal sub_total, desconto, total, troco;
    TMeiosPagamento meios;
};

// Throws Failure when the number has no row, so callers hold a real header. The flags and `tipo`
// are trimmed because they are compared exactly.
TEntrada LeEntrada(db::Connection& c, qint64 numero) {
    const db::Result r = c.exec(S("select * from entrad1 where numero = :pNumero"), {{S("pNumero"), numero}});
    if (r.isEmpty())
        throw Failure(S("Entrada ") + QString::number(numero) + S(" não encontrada."));
    TEntrada e;
    e.numero = numero;
    e.lancado = r.text(0, S("lancado")).trimmed() == u"S";
    e.xml = r.text(0, S("xml")).trimmed() == u"S";
    e.tipo = r.text(0, S("tipo")).trimmed();
    e.possui_nota = r.text(0, S("possui_nota")).trimmed();
    e.nome_fornecedor = r.text(0, S("nome_fornecedor"));
    e.nome_despesa = r.text(0, S("nome_despesa"));
    e.emissao = r.date(0, S("emissao"));
    e.documento = r.integer(0, S("documento"));
    e.codigo_fornecedor = r.integer(0, S("codigo_fornecedor"));
    e.codigo_despesa = r.integer(0, S("codigo_despesa"));
    // Pairs each amount column with its field so that the rule "null counts as 0" is applied to
    // all of them in one loop.
    const std::pair<const char*, Decimal*> valores[] = {{"sub_total", &e.sub_total},
                                                        {"desconto", &e.desconto},
                                                        {"total", &e.total},
                                                        {"troco", &e.troco},
                                                        {"dinheiro", &e.meios.dinheiro},
                                                        {"cheque_bom", &e.meios.cheque_bom},
                                                        {"cheque_pre", &e.meios.cheque_pre},
                                                        {"cartao", &e.meios.cartao},
                                                        {"ticket", &e.meios.ticket},
                                                        {"outros", &e.meios.outros}};
    for (const auto& [campo, valor] : valores)
        *valor = r.decimalOr(0, S(campo));
    return e;
}

// The pk order matters: MesmasLinhas compares two reads position by position, and unchanged rows
// must come back in the same sequence.
QList<TMovimentoBanco> LeLinhasBanco(db::Connection& c, qint64 numero) {
    const db::Result r =
        c.exec(S("select codigo_conta, nome_conta, data_cheque, cheque, baixa, historico, valor "
                 "from entrad4 where numero = :pNumero order by pk"),
               {{S("pNumero"), numero}});
    QList<TMovimentoBanco> l;
    for (int i = 0; i < r.rows(); ++i)
        l.append({r.integerOr(i, S("codigo_conta"), 0), r.text(i, S("nome_conta")),
                  r.date(i, S("data_cheque")), r.integer(i, S("cheque")), r.text(i, S("baixa")).trimmed(),
                  r.text(i, S("historico")), r.decimalOr(i, S("valor"))});
    return l;
}

// Compares account, cheque date, cheque number, `baixa` and amount. The account name and
// `historico` are left out, so a change to those texts alone does not stop the posting.
bool MesmasLinhas(const QList<TMovimentoBanco>& a, const QList<TMovimentoBanco>& b) {
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].codigo_conta != b[i].codigo_conta || a[i].data_cheque != b[i].data_cheque ||
            a[i].cheque != b[i].cheque || a[i].baixa != b[i].baixa || a[i].valor != b[i].valor)
            return false;
    return true;
}

// What the checks before the transaction found for a cash entry and the clerk answered.
struct TDecisaoVista {
    // Kept so that LancaVista can check them against a new read inside the transaction.
    QList<TMovimentoBanco> linhas;
    Decimal r; // the cash part
};

Decimal SomaLinhas(const QList<TMovimentoBanco>& l) {
    Decimal s;
    for (const TMovimentoBanco& m : l)
        s = s + m.valor;
    return s;
}

// Step 4: the item's lot and colour/size quantities against each other, each changed row saved.
std::optional<QString> ConfereGradeLote(db::Connection& c, qint64 numero) {
    // The sums are taken per product within the entry; coalesce gives 0 where there are no rows,
    // which below means "not controlled".
    const db::Result itens = c.exec(
        S("select e.pk, e.codigo_produto, e.nome_produto, e.qtd, e.controlar_lote, e.controlar_grade, "
          "coalesce((select sum(qtd) from entrad_lote l where l.numero = e.numero and l.codigo_produto = "
          "e.codigo_produto), 0) as l, "
          "coalesce((select sum(qtd) from entrad_grade g where g.numero = e.numero and g.codigo_produto = "
          "e.codigo_produto), 0) as g "
          "from entrad2 e where e.numero = :pNumero order by e.pk"),
        {{S("pNumero"), numero}});
    for (int i = 0; i < itens.rows(); ++i) {
        const Decimal l = itens.decimalOr(i, S("l")), g = itens.decimalOr(i, S("g"));
        const QString cauda =
            itens.text(i, S("codigo_produto")) + S(" \\ ") + itens.text(i, S("nome_produto"));
        // A sum counts as present only above zero. When both are present they must agree: lot 10
        // with grade 12 is refused, lot 10 with grade 10 goes on.
        const bool temL = l.sign() > 0, temG = g.sign() > 0;
        if (temL && temG && l < g)
            return S("Quantidade Grade superior que Lote, Verifique! Codigo\\Nome.: ") + cauda;
        if (temL && temG && l > g)
            return S("Quantidade Lote superior que Grade, Verifique! Codigo\\Nome.: ") + cauda;
        const QString lote = temL ? S("S") : S("N"), grade = temG ? S("S") : S("N");
        // A breakdown outweighs the quantity on the line: a line of 10 with lots adding up to 12
        // is saved as 12. Without lots the grade sum is used, and without either the quantity
        // stays.
        const Decimal qtd = temL ? l : temG ? g : itens.decimalOr(i, S("qtd"));
        if (lote == itens.text(i, S("controlar_lote")).trimmed() &&
            grade == itens.text(i, S("controlar_grade")).trimmed() && qtd == itens.decimalOr(i, S("qtd")))
            continue; // nothing to save
        c.exec(
            S("update entrad2 set controlar_lote = :pLote, controlar_grade = :pGrade, qtd = :pQtd where pk = "
              ":pPk"),
            {{S("pPk"), itens.integerOr(i, S("pk"), 0)},
             {S("pLote"), lote},
             {S("pGrade"), grade},
             {S("pQtd"), V(qtd)}});
    }
    return std::nullopt;
}

// Steps 1 to 9: the checks and the saves that stay when one of them stops the posting.
std::optional<QString> Prepara(db::Connection& c, qint64 numero, const TParametrosLancamento& p) {
    const db::Params chave{{S("pNumero"), numero}};
    TEntrada e = LeEntrada(c, numero);
    if (!e.codigo_fornecedor)
        return S("Código Do Fornecedor Não Informado !");
    if (c.exec(S("select 1 from entrad2 where numero = :pNumero limit 1"), chave).isEmpty())
        return S("Entrada Sem Produtos !");
    // Comes before the second read of the header, so the change and the checks below see what the
    // pro-rating left.
    if (p.calcular_custo_ratear == u"S")
        Calcula_Impostos(c, numero, p.ajustar_margem_valor);
    if (auto recusa = ConfereGradeLote(c, numero))
        return recusa;
    // Imported lines still without a product, null or 0, go away here, because LancaProdutos
    // throws on a code it cannot find among the products.
    if (e.xml)
        c.exec(S("delete from entrad2 where numero = :pNumero and coalesce(codigo_produto, 0) = 0"), chave);
    // The steps since the first read may have written to the entry, so the old snapshot must not
    // be used for the totals.
    e = LeEntrada(c, numero);
    // Paid minus total: 120 paid on 100 gives 20, while 80 gives -20, which the check for tipo "V"
    // below refuses. The value is saved before that check, so it stays even after a refusal.
    e.troco = e.meios.soma() - e.total;
    c.exec(S("update entrad1 set troco = :pTroco, data_atual_entrada = :pHoje where numero = :pNumero"),
           {chave[0], {S("pTroco"), V(e.troco)}, {S("pHoje"), Clock::today()}});

    // Brings both sides to cents, so smaller residues do not decide a check. Ties go to the even
    // digit: 0.005 becomes 0.00 and 0.015 becomes 0.02.
    const auto r2 = [](const Decimal& d) { return d.rounded(2, Rounding::HalfEven); };
    if (r2(e.total).isZero() && r2(e.desconto) != r2(e.sub_total) && !p.permitir_desconto_total)
        return S("Entrada Sem Valor !");
    if (e.tipo == u"V" && r2(e.troco).isNegative())
        return S("Entrada A Vista Não Pode Deixar Débito !");
    if (e.tipo == u"P") {
        // An aggregate without grouping returns one row even when nothing matches, so row 0 can be
        // read; `n` separates "no installments" from installments adding up to 0.
        const db::Result parcelas = c.exec(
            S("select count(*) as n, coalesce(sum(valor), 0) as soma from entrad3 where numero = :pNumero"),
            chave);
        if (parcelas.integerOr(0, S("n"), 0) == 0)
            return S("Parcelamento Não Informado !");
        // Compared as text with two decimals. For a total of 100.00, 33.33 + 33.33 + 33.34 passes,
        // while three times 33.33 gives 99.99 and is refused.
        if (formatDecimal(parcelas.decimalOr(0, S("soma")), 2, Rounding::HalfEven) !=
            formatDecimal(e.total, 2, Rounding::HalfEven))
            return S("Soma Do Parcelamento Não Confere Com O Total Da Entrada !");
    }
    return std::nullopt;
}

// Steps 12.2, 12.6 and 12.7 asked and checked before the locks: the cash session, the bank lines
// against the total (the question), the cheques against the payment.
std::optional<QString> DecideVista(db::Connection& c, const TEntrada& e, const TQuemLanca& quem,
                                   const std::function<bool(const QString&)>& pergunta, TDecisaoVista& d,
                                   bool& desistiu) {
    // An early answer, before the clerk is asked anything; LancaVista looks the session up again.
    if (NumeroCaixaAtual(c, quem.estacao) == 0)
        return kSemCaixa;
    d.linhas = LeLinhasBanco(c, e.numero);
    const Decimal b = SomaLinhas(d.linhas);
    // Without bank lines the whole total is the cash part. Otherwise, with a total of 100, lines
    // of 60 leave 40 once the clerk agrees, lines of 100 leave 0, and lines of 120 are refused.
    d.r = e.total;
    if (!d.linhas.isEmpty()) {
        if (e.total < b)
            return S("Impossivel continuar, o total de lancamentos bancários é maior que o valor total da "
                     "entrada!");
        if (e.total > b) {
            if (!pergunta(S("O valor total dos lancamentos bancários é menor que o valor total da entrada, "
                            "deseja continuar assim mesmo ?"))) {
                // Giving up is not a refusal: the flag is set and no text is returned, and
                // LancaEntrada then ends with a default result instead of a message.
                desistiu = true;
                return std::nullopt;
            }
            d.r = e.total - b;
        } else {
            d.r = Decimal();
        }
    }
    // A null or 0 cheque number means the line is no cheque and is passed over. For the others,
    // ClasseCheque must find a class from the cheque's date, today and the two cheque amounts of
    // the payment.
    for (const TMovimentoBanco& m : d.linhas)
        if (m.cheque.value_or(0) > 0 &&
            !ClasseCheque(m.data_cheque, Clock::today(), e.meios.cheque_bom, e.meios.cheque_pre))
            return S("Você efetuou um lançamento com numero de cheque e no pagamento não informou o valor do "
                     "mesmo, Verifique!");
    return std::nullopt;
}

// Step 11: one payable per installment, lettered from "A".
void LancaPrazo(db::Connection& c, const TEntrada& e) {
    // The letters follow this order: the row with the lowest pk gets "A", the next one "B".
    const db::Result parcelas = c.exec(S("select pk, vencimento, valor from entrad3 where numero = :pNumero "
                                         "order by pk"),
                                       {{S("pNumero"), e.numero}});
    for (int i = 0; i < parcelas.rows(); ++i) {
        // Still open: `false` and the two empty values stand where LancaVista passes `true`, the
        // issue date and the total for a paid one.
        TPagar p{e.codigo_fornecedor,
                 e.nome_fornecedor,
                 e.emissao,
                 parcelas.date(i, S("vencimento")),
                 e.documento,
                 QString(QChar(65 + i)),
                 parcelas.decimalOr(i, S("valor")),
                 false,
                 std::nullopt,
                 std::nullopt,
                 S("ENTRADA - ENTRADA A PRAZO"),
                 e.codigo_despesa,
                 e.nome_despesa,
                 e.possui_nota};
        // InserePagar runs while the parameters are being built, so the payable exists before its
        // key is stored in the installment.
        c.exec(S("update entrad3 set pagar = :pPagar where pk = :pPk"),
               {{S("pPagar"), InserePagar(c, p)}, {S("pPk"), parcelas.integerOr(i, S("pk"), 0)}});
    }
}

// Step 12: the paid payable, the payment, its bank movements and the till withdrawal.
void LancaVista(db::Connection& c, const TEntrada& e, const TQuemLanca& quem, const TParametrosLancamento& p,
                const TDecisaoVista& d) {
    // The clock is read once, so the payment, the cheque classes, the bank debits and the till
    // rows share one moment even around midnight.
    const QDateTime agora = Clock::now();
    const QDate hoje = agora.date();
    // Due and settled on the issue date for the full total, whereas the payment row below carries
    // today's date.
    TPagar pagar{e.codigo_fornecedor,
                 e.nome_fornecedor,
                 e.emissao,
                 e.emissao,
                 e.documento,
                 S("A"),
                 e.total,
                 true,
                 e.emissao,
                 e.total,
                 S("ENTRADA - ENTRADA A VISTA"),
                 e.codigo_despesa,
                 e.nome_despesa,
                 e.possui_nota};
    // This key ties the booking together: it goes into the entry's header, the payment's detail
    // row and, if there is a withdrawal, the till's detail row.
    const qint64 lancPagar = InserePagar(c, pagar);
    c.exec(S("update entrad1 set pagar = :pPagar where numero = :pNumero"),
           {{S("pPagar"), lancPagar}, {S("pNumero"), e.numero}});

    // The session may have closed since DecideVista. The payable is already inserted here, so the
    // refusal has to be thrown to leave the transaction.
    const int caixa = NumeroCaixaAtual(c, quem.estacao);
    if (caixa == 0)
        throw Recusa(kSemCaixa);
    // A null or 0 expense code means no expense; code and name are then dropped together, so that
    // the payment does not carry a name without its code.
    const bool despesa = e.codigo_despesa.value_or(0) > 0;
    const qint64 pagamento = InserePagamento1(
        c, {caixa, e.numero, hoje, agora.time(), e.total, e.troco, e.meios, e.codigo_fornecedor,
            e.nome_fornecedor, despesa ? e.codigo_despesa : std::nullopt,
            despesa ? e.nome_despesa : QString(), quem.estacao, quem.usuario.nome, quem.usuario.codigo,
            S("ENTRADA Á VISTA - PAGAMENTO"), std::nullopt, std::nullopt});
    InserePagamento2(c, pagamento, {e.documento, S("A"), e.total, lancPagar, S("T")});

    // the lines the clerk answered for must be the ones booked
    const QList<TMovimentoBanco> linhas = LeLinhasBanco(c, e.numero);
    if (!MesmasLinhas(linhas, d.linhas))
        throw Recusa(kBancoMudou);
    // Sums of the numbered cheques by class, `v` for class 'V' and `w` for the other;
    // DistribuiSangria needs them apart.
    Decimal v, w;
    // Each line becomes a payment row and an account debit, with or without a cheque; only
    // numbered cheques also enter the class sums.
    for (const TMovimentoBanco& m : linhas) {
        InserePagamento3(c, pagamento, m);
        if (m.cheque.value_or(0) > 0) {
            // Classified again with this booking's date, since the day may have changed while the
            // clerk was answering. A cheque left without a class stops the posting.
            const auto classe = ClasseCheque(m.data_cheque, hoje, e.meios.cheque_bom, e.meios.cheque_pre);
            if (!classe)
                throw Recusa(kBancoMudou);
            (*classe == 'V' ? v : w) = (*classe == 'V' ? v : w) + m.valor;
        }
        DebitaConta(c, m, pagamento, agora);
    }

    // Nothing leaves the till when the station does not use the withdrawal or when the bank lines
    // cover the whole total, which makes the cash part 0.
    if (!p.efetuar_sangria || d.r.sign() <= 0)
        return;
    const TMeiosPagamento meios = DistribuiSangria(e.meios, v, w, d.r);
    TCaimov1 m = pagamentos::RetiradaPagamento(quem.estacao, caixa, agora, meios);
    // Interest and discount are set to zero after the call, whatever RetiradaPagamento filled in,
    // so this movement carries neither.
    m.juros = Decimal();
    m.desconto = Decimal();
    m.codigo_fornecedor = e.codigo_fornecedor;
    m.nome_fornecedor = e.nome_fornecedor;
    m.historico = S("ENTRADA DE PRODUTOS À VISTA");
    m.lancamento_pagamento = pagamento;
    AssinaMovimento(m, quem.usuario);
    const qint64 movimento = InsereCaimov1(c, m);
    TCaimov2 parcela;
    parcela.numero = caixa;
    parcela.data = hoje;
    parcela.documento = e.documento;
    // The detail row stands for the payable and takes its full amount: with a total of 100 and
    // bank lines of 60 it holds 100, although the cash part is 40.
    parcela.valor = e.total;
    parcela.abc = S("A");
    parcela.operacao = OperacaoCaixa::Retirada;
    parcela.estacao = quem.estacao;
    parcela.lanc_pagar = lancPagar;
    parcela.tmp_valor = e.total;
    InsereCaimov2(c, movimento, parcela, false);
}

using TPromocao = std::optional<std::pair<QDate, QDate>>;

// A promotion's dates when both are filled.
TPromocao Promocao(const db::Result& r, int linha, const char* de, const char* ate) {
    const auto d = r.date(linha, S(de)), a = r.date(linha, S(ate));
    // A single date counts as no promotion, so the pair is taken over or ignored as a whole.
    if (d && a)
        return std::pair{*d, *a};
    return std::nullopt;
}

// A product as step 14 reads it, kept up to date while its items are posted one after another.
struct TProdutoLido {
    QString nome;
    Decimal estoque, custo;
    TPromocao promocao;
};

// The entry's colour/size and lot rows by product, read once for all its items.
void LeGradesLotes(db::Connection& c, qint64 numero, QHash<qint64, QList<TQtdGrade>>& grades,
                   QHash<qint64, QList<TQtdLote>>& lotes) {
    // Products without rows get no key in the hashes; LancaProdutos looks them up with value(),
    // which then gives an empty list.
    const db::Params chave{{S("pNumero"), numero}};
    const db::Result g = c.exec(S("select codigo_produto, codigo_cor, codigo_tamanho, qtd from entrad_grade "
                                  "where numero = :pNumero order by pk"),
                                chave);
    for (int k = 0; k < g.rows(); ++k)
        grades[g.integerOr(k, S("codigo_produto"), 0)].append({g.integerOr(k, S("codigo_cor"), 0),
                                                               g.integerOr(k, S("codigo_tamanho"), 0),
                                                               g.decimalOr(k, S("qtd"))});
    const db::Result l = c.exec(
        S("select codigo_produto, lote, validade, qtd from entrad_lote where numero = :pNumero order by pk"),
        chave);
    for (int k = 0; k < l.rows(); ++k)
        lotes[l.integerOr(k, S("codigo_produto"), 0)].append(
            {l.text(k, S("lote")), l.date(k, S("validade")).value_or(QDate()), l.decimalOr(k, S("qtd"))});
}

// Step 14: every item's product, its log row and its colour/size and lot stock. The products are
// read with the items, under the locks; a product that comes again goes on from what its earlier
// item left.
void LancaProdutos(db::Connection& c, const TEntrada& e, const TQuemLanca& quem,
                   const TParametrosLancamento& p) {
    // A left join, so an item whose product is missing still comes back, with `p_codigo` null, and
    // stops the posting instead of being silently skipped.
    const db::Result itens = c.exec(
        S("select e.codigo_produto, e.qtd, e.custo_un, e.controlar_grade, e.controlar_lote, e.ml, "
          "e.preco_vista, "
          "e.preco_gelado, e.preco_promocao, e.preco_prazo, e.juros_prazo, e.nome_produto, e.un, e.ncm, "
          "e.data_inicio_promocao, e.data_fim_promocao, p.codigo as p_codigo, p.nome as p_nome, "
          "coalesce(p.estoque, 0) as p_estoque, coalesce(p.custo, 0) as p_custo, p.data_inicio_promocao as "
          "p_de, "
          "p.data_fim_promocao as p_ate from entrad2 e left join produtos p on p.codigo = e.codigo_produto "
          "where e.numero = :pNumero order by e.pk"),
        {{S("pNumero"), e.numero}});
    QHash<qint64, QList<TQtdGrade>> grades;
    QHash<qint64, QList<TQtdLote>> lotes;
    LeGradesLotes(c, e.numero, grades, lotes);
    QHash<qint64, TProdutoLido> produtos;

    for (int i = 0; i < itens.rows(); ++i) {
        const qint64 codigo = itens.integerOr(i, S("codigo_produto"), 0);
        // The joined product columns show the state before the loop, so they are taken only at a
        // product's first item. With a stock of 10 and items of 5 and 3, the second item must
        // start from 15, not from 10.
        if (!produtos.contains(codigo)) {
            if (itens.isNull(i, S("p_codigo")))
                throw Failure(S("Produto ") + QString::number(codigo) + S(" não encontrado no cadastro."));
            produtos.insert(codigo, {itens.text(i, S("p_nome")), itens.decimalOr(i, S("p_estoque")),
                                     itens.decimalOr(i, S("p_custo")), Promocao(itens, i, "p_de", "p_ate")});
        }
        // A reference into the hash: the assignment at the end of the pass is what the product's
        // next item finds here.
        TProdutoLido& produto = produtos[codigo];
        const Decimal qtd = itens.decimalOr(i, S("qtd")), custo_un = itens.decimalOr(i, S("custo_un"));
        // The cost stored without averaging, to three decimals with ties to even: 2.3445 becomes
        // 2.344. CustoMedio gets the unrounded `custo_un`, and its result is rounded in the same
        // way.
        Decimal custo = custo_un.rounded(3, Rounding::HalfEven);
        // These three start from the line's own values; the averaging below replaces only those
        // for which it returns a value.
        QVariant ml = Opcional(itens.decimal(i, S("ml")));
        QVariant vista = Opcional(itens.decimal(i, S("preco_vista")));
        QVariant prazo = Opcional(itens.decimal(i, S("preco_prazo")));
        if (p.calcular_media_custo == u"S") {
            // Tests the running stock, so a repeated product is judged by what its earlier item
            // left; zero passes. Earlier items are already written at this point, hence the throw.
            if (produto.estoque.isNegative())
                throw Recusa(
                    S("Produto: ") + QString::number(codigo) + S(" - ") + produto.nome +
                    S(" está com o estoque negativo, impossível efetuar o calculo do custo médio. ") +
                    QChar(u'\r') + S("Arrume o estoque para continuar, operação cancelada!"));
            const TCustoMedio m =
                CustoMedio(produto.estoque, produto.custo, qtd, custo_un, itens.decimalOr(i, S("ml")),
                           itens.decimalOr(i, S("preco_vista")), itens.decimalOr(i, S("juros_prazo")),
                           p.ajustar_margem_valor);
            custo = m.custo.rounded(3, Rounding::HalfEven);
            if (m.ml)
                ml = V(*m.ml);
            if (m.preco_vista)
                vista = V(*m.preco_vista);
            if (m.preco_prazo)
                prazo = V(*m.preco_prazo);
        }
        // The line's dates win. Without a full pair the product's current dates are used, because
        // both date columns are passed below in either case and empty ones would take the place of
        // a running promotion.
        TPromocao promocao = Promocao(itens, i, "data_inicio_promocao", "data_fim_promocao");
        if (!promocao)
            promocao = produto.promocao;

        TAlteracaoEstoque a;
        a.produto = codigo;
        a.qtd = qtd;
        a.motivo = S("Inclusao Entradas");
        a.usuario = quem.carimbo;
        a.cupom = e.numero;
        a.colunas = {{S("custo"), V(custo)},
                     {S("codigo_fornecedor"), Opcional(e.codigo_fornecedor)},
                     {S("nome_fornecedor"), e.nome_fornecedor},
                     {S("controlar_grade"), itens.text(i, S("controlar_grade"))},
                     {S("controlar_lote"), itens.text(i, S("controlar_lote"))},
                     {S("ml"), ml},
                     {S("preco_vista"), vista},
                     {S("preco_gelado"), Opcional(itens.decimal(i, S("preco_gelado")))},
                     {S("preco_promocao"), Opcional(itens.decimal(i, S("preco_promocao")))},
                     {S("preco_prazo"), prazo},
                     {S("juros"), Opcional(itens.decimal(i, S("juros_prazo")))},
                     {S("nome"), itens.text(i, S("nome_produto"))},
                     {S("un"), itens.text(i, S("un"))},
                     {S("data_inicio_promocao"), promocao ? QVariant(promocao->first) : QVariant()},
                     {S("data_fim_promocao"), promocao ? QVariant(promocao->second) : QVariant()},
                     {S("ultima_entrada"), Opcional(e.emissao)}};
        // Unlike the columns above, a blank NCM is not passed on, so the item does not replace the
        // product's code with nothing.
        if (!itens.text(i, S("ncm")).trimmed().isEmpty())
            a.colunas.append({S("ncm"), itens.text(i, S("ncm"))});
        // Carries name, new stock, cost and promotion to the product's next item. The cost is the
        // rounded one just stored, so a second averaging builds on the same figure as the product
        // row.
        produto = {itens.text(i, S("nome_produto")), AlteraEstoqueProduto(c, a).nova, custo, promocao};

        MovimentaGrade(c, codigo, grades.value(codigo), Sentido::Adiciona);
        MovimentaLote(c, codigo, lotes.value(codigo), Sentido::Adiciona);
    }
}

} // namespace

TParametrosLancamento TParametrosLancamento::Le(db::Connection& c, int estacao) {
    TParametrosLancamento p;
    const db::Result r = c.exec(S("select calcular_custo_ratear, ajustar_margem_valor, calcular_media_custo, "
                                  "permitir_desconto_total, efetuar_sangria from parametros_produtos where "
                                  "estacao = :pEstacao"),
                                {{S("pEstacao"), estacao}});
    // A station without a row works with the struct's defaults. In an existing row, a null flag
    // counts as false.
    if (r.isEmpty())
        return p;
    p.calcular_custo_ratear = r.text(0, S("calcular_custo_ratear")).trimmed();
    p.ajustar_margem_valor = r.text(0, S("ajustar_margem_valor")).trimmed();
    p.calcular_media_custo = r.text(0, S("calcular_media_custo")).trimmed();
    p.permitir_desconto_total = r.flag(0, S("permitir_desconto_total")).value_or(false);
    p.efetuar_sangria = r.flag(0, S("efetuar_sangria")).value_or(false);
    return p;
}

TResultadoLancamento LancaEntrada(db::Connection& c, qint64 numero, const TQuemLanca& quem,
                                  const std::function<bool(const QString&)>& pergunta) {
    const TParametrosLancamento p = TParametrosLancamento::Le(c, quem.estacao);
    // A quick answer that spares Prepara's writes on a posted entry; the test that decides is
    // repeated inside the transaction.
    if (LeEntrada(c, numero).lancado)
        return {false, kJaLancada};
    if (auto recusa = Prepara(c, numero, p))
        return {false, *recusa};
    // Read after Prepara, which saved the change and may have altered the items, so the clerk is
    // questioned about current figures.
    const TEntrada antes = LeEntrada(c, numero);
    TDecisaoVista decisao;
    if (antes.tipo == u"V") {
        bool desistiu = false;
        if (auto recusa = DecideVista(c, antes, quem, pergunta, decisao, desistiu))
            return {false, *recusa};
        if (desistiu)
            return {};
    }
    // the same few statements for every item: parsed and planned once
    const db::ReusedStatements reuso(c);
    // Starts only after the clerk has answered, so that no lock is held while a question is open
    // on the screen.
    const auto recusa = TransacaoEntrada(
        c,
        {S("pagar"), S("contas"), S("produtos"), S("produtos_estoque"), S("produto_grade"), S("produto_lote"),
         S("LANCAMENTOS_BANCO"), S("CAIMOV1"), S("CAIMOV2"), S("PAGAMENTOS1"), S("PAGAMENTOS2"),
         S("PAGAMENTOS3")},
        [&] {
            // `antes` is not reused: the entry may have been posted or changed elsewhere since, so
            // `lancado`, `tipo` and the totals come from this read.
            const TEntrada e = LeEntrada(c, numero);
            if (e.lancado)
                throw Recusa(kJaLancada);
            // Any other `tipo` books no payable and no payment here; its products are still
            // posted.
            if (e.tipo == u"P")
                LancaPrazo(c, e);
            else if (e.tipo == u"V")
                LancaVista(c, e, quem, p, decisao);
            LancaProdutos(c, e, quem, p);
            // Written in the same transaction, after the postings: an exception in any step above
            // leaves the body before the entry is marked as posted.
            c.exec(S("update entrad1 set lancado = 'S' where numero = :pNumero"), {{S("pNumero"), numero}});
        });
    if (recusa)
        return {false, *recusa};
    return {true, kLancadaComSucesso};
}

} // namespace tulvar::estoque
