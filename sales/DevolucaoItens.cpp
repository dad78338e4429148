/*
 * Returns goods in stages that lock differently. DevolveItens first has DivideLinhasDevolvidas
 * split partly returned lines in a transaction of its own, then LeSituacao reads the sale without
 * locks and Planeja turns that reading and the user's answers into a TPlano. A second transaction
 * calls LeSituacao again with row locks, and Aplica writes the plan if both readings are equal.
 * Aplica asks the user nothing: amounts, texts and cash movements come ready from the plan,
 * matched to the sale's lines by position. TAlterada carries a stale plan or a closed cash session
 * out of the transaction.
 */
#include "sales/DevolucaoItens.h"

#include "cash/EntradaCaixaVenda.h"
#include "platform/core/Format.h"
#include "platform/db/Booking.h"
#include "sales/EstoqueDevolucao.h"
#include "sales/ServicoEntregue.h"
#include "shell/funcoes_mensagens.h"
#include "shell/funcoes_texto.h"

#include <algorithm>

using namespace tulvar;

namespace tulvar::sales {

// The header's `extern` declaration gives these constants external linkage; without it a `const`
// at namespace scope would be private to this file.
const char* const kDadosAlterados = "Os dados da venda foram alterados em outra estação, tente novamente!";
const char* const kErroInesperadoDevolucao = "Ocorreu um erro inesperado!";

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}
const QString kCrLf = QStringLiteral("\r\n");

QVariant V(const Decimal& d) {
    return QVariant::fromValue(d);
}
// No key becomes an invalid QVariant, so the column gets NULL or, under a COALESCE, keeps its
// value.
QVariant Opc(const std::optional<qint64>& v) {
    return v ? QVariant(*v) : QVariant();
}

// The line a return reads, as it relied on it.
struct TLinhaDevolver {
    qint64 pk = 0;
    std::optional<qint64> codigo_produto, codigo_credito_pdv;
    QString nome_produto, lote, grade, tipo, devolvido;
    Decimal qtd, qtd_devolvida, valor_total;
    // Compares every field, so whatever is added to this struct also joins the check for a stale
    // plan: even a changed product name on the line makes the return end as Alterada.
    bool operator==(const TLinhaDevolver&) const = default;
};

// Everything the return relies on.
struct TSituacaoDevolucao {
    // Stays false when the sale's row is not found; such a reading differs from one that found it.
    bool existe = false;
    QString tipo;
    std::optional<QDate> emissao;
    Decimal cartao, creditoGerado;
    TClienteCredito cliente;
    // Balance of the sale's own customer, not of another one chosen for the credit. Empty when the
    // sale names no customer or the customer's row is missing, zero when the column is NULL.
    std::optional<Decimal> creditoCliente;
    QList<TLinhaDevolver> linhas;
    QList<TParcelaReceber> abertas; // highest `lancamento` first
    bool operator==(const TSituacaoDevolucao&) const = default;
};

// Read for the plan, and again under the transaction's row locks: the sale, its marked lines, the
// products they move, the customer, the open installments, in the order every booking takes them.
TSituacaoDevolucao LeSituacao(db::Connection& c, qint64 numero, bool travando,
                              const std::optional<qint64>& outroCliente = std::nullopt) {
    TSituacaoDevolucao s;
    const db::Params p{{S("pNum"), numero}};
    // FOR NO KEY UPDATE blocks other writers of the row but, in PostgreSQL, still lets rows that
    // reference it be inserted, since those take just a key-share lock.
    const QString trava = travando ? S(" FOR NO KEY UPDATE") : QString();
    const db::Result v = c.exec(S("SELECT tipo, emissao, cartao, credito_compra_gerado, codigo_cliente, "
                                  "nome_cliente FROM vendas1 WHERE numero = :pNum") +
                                    trava,
                                p);
    if (v.isEmpty())
        return s;
    s.existe = true;
    s.tipo = v.text(0, S("tipo")).trimmed();
    s.emissao = v.date(0, S("emissao"));
    s.cartao = v.decimalOr(0, S("cartao"));
    s.creditoGerado = v.decimalOr(0, S("credito_compra_gerado"));
    s.cliente = {v.integer(0, S("codigo_cliente")), v.text(0, S("nome_cliente"))};
    // A NULL `devolvido` counts as not returned. The order by `pk` matters twice: the two readings
    // are compared position by position, and Planeja treats the first line differently from the
    // rest.
    const db::Result l = c.exec(
        S("SELECT pk, codigo_produto, codigo_credito_pdv, nome_produto, lote, grade, tipo, devolvido, qtd, "
          "qtd_devolvida, valor_total FROM vendas2 WHERE numero = :pNum AND COALESCE(devolvido, 'N') = 'N' "
          "AND qtd_devolvida > 0 ORDER BY pk") +
            (travando ? S(" FOR UPDATE") : QString()),
        p);
    for (int i = 0; i < l.rows(); ++i) {
        TLinhaDevolver d;
        d.pk = l.integerOr(i, S("pk"), 0);
        d.codigo_produto = l.integer(i, S("codigo_produto"));
        d.codigo_credito_pdv = l.integer(i, S("codigo_credito_pdv"));
        d.nome_produto = l.text(i, S("nome_produto"));
        d.lote = l.text(i, S("lote")).trimmed();
        d.grade = l.text(i, S("grade")).trimmed();
        d.tipo = l.text(i, S("tipo")).trimmed();
        d.devolvido = l.text(i, S("devolvido")).trimmed();
        d.qtd = l.decimalOr(i, S("qtd"));
        d.qtd_devolvida = l.decimalOr(i, S("qtd_devolvida"));
        d.valor_total = l.decimalOr(i, S("valor_total"));
        s.linhas << d;
    }
    if (travando) {
        // The customers first, then the products, as the booking takes them.
        QList<qint64> clientes;
        // The two codes may be equal, which ANY tolerates. Locking in ascending order of code
        // keeps two returns that share customers from taking them in opposite order and
        // deadlocking.
        for (const auto& cli : {s.cliente.codigo, outroCliente})
            if (cli)
                clientes << *cli;
        c.exec(S("SELECT codigo FROM clientes WHERE codigo = ANY(CAST(:pClis AS integer[])) ORDER BY codigo "
                 "FOR NO "
                 "KEY UPDATE"),
               {{S("pClis"), ListaChaves(clientes)}});
        QList<qint64> pks;
        for (const TLinhaDevolver& d : s.linhas)
            pks << d.pk;
        TravaProdutosLinhas(c, pks);
    }
    // In the locked reading this comes after the customer's lock, so the balance compared here
    // cannot be moved by another station before Aplica raises it.
    if (s.cliente.codigo) {
        const db::Result r = c.exec(S("SELECT credito_compra FROM clientes WHERE codigo = :pCli"),
                                    {{S("pCli"), *s.cliente.codigo}});
        if (!r.isEmpty())
            s.creditoCliente = r.decimal(0, 0).value_or(Decimal());
    }
    // An installment received or added since the plan was made shows up as a difference in this
    // list, and the plan is dropped.
    const db::Result r =
        c.exec(S("SELECT lancamento, valor, valor_t_parc FROM receber WHERE documento = :pNum "
                 "AND recebido = 'N' ORDER BY lancamento DESC") +
                   (travando ? S(" FOR UPDATE") : QString()),
               p);
    for (int i = 0; i < r.rows(); ++i) {
        TParcelaReceber t;
        t.lancamento = r.integerOr(i, S("lancamento"), 0);
        t.valor = r.decimalOr(i, S("valor"));
        t.valor_t_parc = r.decimalOr(i, S("valor_t_parc"));
        s.abertas << t;
    }
    return s;
}

// How one line's value is settled.
struct TAcertoLinha {
    Decimal credito; // purchase credit, from the value or the card part
    QString texto;
    // Set when part of the value goes back in cash. A line can carry both a credit and a movement,
    // when the card part covers less than its value.
    std::optional<TCaimov1> movimento;
};

// What the return will write, worked out and asked for before the transaction.
struct TPlano {
    TClienteCredito cliente;
    QList<TAcertoLinha> acertos; // one per line, in line order
    TBaixaParcelas baixa;
    Decimal creditoCartao;
    // Sums ordinary credit and credit for the card part, while `creditoCartao` holds the card part
    // alone.
    Decimal creditoTotal() const {
        Decimal d;
        for (const TAcertoLinha& a : acertos)
            d += a.credito;
        return d;
    }
};

QString TextoCredito(const TClienteCredito& cli, const char* de, const Decimal& valor) {
    return S("OPERAÇÃO.: GEROU CRÉDITO PARA O CLIENTE \"") +
           (cli.codigo ? QString::number(*cli.codigo) : QString()) + QLatin1Char('/') + cli.nome +
           QLatin1Char('"') + QLatin1String(de) + Valor2(valor) + kCrLf;
}

// Ties the refund to the sale line through `numero_venda_produto`. The cash session's number is
// filled in by Aplica, which looks the session up inside the transaction.
TCaimov1 MovimentoDevolucao(qint64 numero, const TLinhaDevolver& l, const TClienteCredito& cli,
                            const TContextoDevolucao& k, const Decimal& valor) {
    TCaimov1 m = MovimentoDevolucaoVenda(k.estacao, k.hoje, numero, valor,
                                         S("REFERENTE A DEVOLUÇÃO DA VENDA: ") + QString::number(numero),
                                         cli.codigo, cli.nome);
    m.numero_venda_produto = l.pk;
    AssinaMovimento(m, {k.codigoUsuario, k.usuario});
    return m;
}

// The questions of steps 18 to 25 of each line; false: the return was cancelled.
bool Planeja(qint64 numero, const TSituacaoDevolucao& s, const TContextoDevolucao& k,
             const TPerguntasDevolucao& perguntas, TPlano& p) {
    // Only the first line brings questions: for later lines `credito` starts out true, so their
    // whole value goes to credit for the customer settled by then. Nothing is written here, so a
    // false result simply drops the plan.
    p.cliente = s.cliente;
    // A working copy: the reading itself has to stay as read for the later comparison.
    QList<TParcelaReceber> abertas = s.abertas;
    // Answering No, having no callback or confirming nobody leaves the plan's current customer in
    // place.
    const auto outro = [&] {
        if (!Pergunta(S("Deseja gerar Crédito de compra para outro cliente?")))
            return;
        if (perguntas.outroCliente)
            if (const auto cli = perguntas.outroCliente())
                p.cliente = *cli;
    };
    for (int i = 0; i < s.linhas.size(); ++i) {
        const TLinhaDevolver& l = s.linhas.at(i);
        TAcertoLinha a;
        Decimal v = l.valor_total;
        if (v > Decimal()) {
            const bool primeira = i == 0;
            const bool prazo = s.tipo == QLatin1String("P");
            bool credito = !primeira;
            if (primeira && prazo)
                credito = Pergunta(S("Deseja Gerar Crédito com o VALOR TOTAL do produto?"));
            // Remembers that the full value already goes to credit, so the second credit question
            // is not put after a Yes to the first.
            const bool primeiraResposta = credito;
            // The open installments take their share first, and the call returns what is left to
            // settle. If they absorb 60 of a line worth 100, `v` becomes 40 and the steps below
            // deal with those 40.
            if (!credito && prazo)
                v = BaixaParcelasAbertas(abertas, v, s.emissao == k.hoje, p.baixa, a.texto);
            if (v > Decimal() && !primeiraResposta)
                credito = Pergunta(S("Deseja gerar Crédito de Compra?"));
            if (credito && v > Decimal()) {
                if (primeira)
                    outro();
                a.credito = v;
                a.texto += TextoCredito(p.cliente, " DE ", v);
                v = Decimal();
            } else if (v > Decimal()) {
                // Declining credit does not turn card money into cash: the card part not yet
                // credited becomes credit anyway and the rest is refunded. With `cartao` 50,
                // `creditoGerado` 20 and `v` 45, `f` is 30, so 30 goes to credit and 15 remains
                // for the cash refund.
                if (s.cartao > Decimal() && s.creditoGerado + p.creditoCartao < s.cartao) {
                    const Decimal f = s.cartao - (s.creditoGerado + p.creditoCartao);
                    outro();
                    a.credito = std::min(v, f);
                    v -= a.credito;
                    // Kept apart because Aplica adds this amount to the sale's
                    // `credito_compra_gerado`, which lowers `f` in a later return of the same
                    // sale.
                    p.creditoCartao += a.credito;
                    Aviso(S("Crédito foi gerado automatimamento referente ao valor pago em cartão!") +
                          QLatin1Char('\r') +
                          TextoAoCentro(S("Valor de Crédito gerado : ") + Valor2(a.credito), 69));
                    a.texto += TextoCredito(p.cliente, " DE R$ ", a.credito);
                }
                if (v > Decimal()) {
                    // A missing session check counts as passed, whereas a missing refund dialog
                    // below counts as cancelled.
                    if (perguntas.caixaAberto && !perguntas.caixaAberto())
                        return false;
                    // The dialog receives the movement by reference, so what it changes there is
                    // what Aplica later inserts.
                    TCaimov1 m = MovimentoDevolucao(numero, l, p.cliente, k, v);
                    if (!perguntas.devolucao || !perguntas.devolucao(m)) {
                        Alerta(S("Operação cancelada pelo usuário, Devolução não efetuada!"));
                        return false;
                    }
                    a.texto += S("FEZ A DEVOLUÇÃO EM DINHEIRO DE ") + Valor2(v) + S(" !");
                    a.movimento = m;
                }
            }
        }
        // Added for a line with nothing to settle as well, because Aplica looks the entries up by
        // line index.
        p.acertos << a;
    }
    return true;
}

// The return's voucher: the first credit line's reversed voucher taken again, or a new one.
qint64 ObtemVale(db::Connection& c, qint64 numero, const std::optional<qint64>& daLinha) {
    // Reuse needs the voucher to exist and be marked reversed; a NULL flag counts as not reversed.
    // A voucher still in force is left alone and a new one is created. The reused one is zeroed
    // here and gets its final value at the end of Aplica.
    if (daLinha) {
        const db::Result r = c.exec(S("SELECT estornado FROM credito_pdv WHERE codigo = :pCod FOR UPDATE"),
                                    {{S("pCod"), *daLinha}});
        if (!r.isEmpty() && r.flag(0, 0).value_or(false)) {
            c.exec(S("UPDATE credito_pdv SET estornado = false, valor_credito = 0 WHERE codigo = :pCod"),
                   {{S("pCod"), *daLinha}});
            return *daLinha;
        }
    }
    return c
        .exec(S("INSERT INTO credito_pdv (numero_venda) VALUES (:pNum) RETURNING codigo"),
              {{S("pNum"), numero}})
        .integer(0, 0)
        .value_or(0);
}

// Thrown inside the transaction body to abandon it. DevolveItens catches this type alone, so
// database errors pass on to its caller.
class TAlterada : public std::exception {};

// Must run inside the transaction, after the locked reading has matched: `s` and `p` have to
// describe the same lines in the same order. No step undoes an earlier one; a failure relies on
// the whole transaction being dropped.
std::optional<qint64> Aplica(db::Connection& c, qint64 numero, const TSituacaoDevolucao& s,
                             const TContextoDevolucao& k, const TPlano& p) {
    // Filled whenever the plan holds a cash movement, which is what allows the insertion further
    // down to dereference it.
    std::optional<int> caixa;
    const bool reembolso = std::any_of(p.acertos.cbegin(), p.acertos.cend(),
                                       [](const TAcertoLinha& a) { return a.movimento.has_value(); });
    if (reembolso) {
        TEntradaCaixaVendaCaixa livro;
        caixa = livro.SessaoAberta(c, pos::TSessaoCaixaVenda{k.estacao, 1, k.reabriu, k.hoje}, true);
        // The session closed since it was checked: the refund has nowhere to go.
        if (!caixa)
            throw TAlterada();
    }

    QString texto;
    QList<qint64> pks;
    std::optional<qint64> vale;
    for (int i = 0; i < s.linhas.size(); ++i) {
        const TLinhaDevolver& l = s.linhas.at(i);
        const TAcertoLinha& a = p.acertos.at(i);
        pks << l.pk;
        texto += S("-DEVOLUÇÃO TOTAL DE PRODUTO-") + kCrLf + S("PK/CÓDIGO/PRODUTO/QTD/QTD DEVOLVIDA") +
                 kCrLf + QString::number(l.pk) + QLatin1Char('/') +
                 (l.codigo_produto ? QString::number(*l.codigo_produto) : QString()) + QLatin1Char('/') +
                 l.nome_produto + QLatin1Char('/') + Valor2(l.qtd) + QLatin1Char('/') +
                 Valor2(l.qtd_devolvida) + kCrLf;
        // One voucher serves the whole return: the first line with credit obtains it and later
        // credit lines get the same code.
        if (a.credito > Decimal() && k.controlarCreditoPdv && !vale)
            vale = ObtemVale(c, numero, l.codigo_credito_pdv);
        db::Params lp{{S("pPk"), l.pk},
                      {S("pEst"), QString::number(k.estacao)},
                      {S("pHoje"), k.hoje},
                      {S("pCred"), a.credito > Decimal() ? V(a.credito) : QVariant()},
                      {S("pVale"), a.credito > Decimal() ? Opc(vale) : QVariant()}};
        // Setting `qtd_devolvida` to `qtd` relies on the split having left the lines to be
        // returned whole. The COALESCE keeps a line's earlier credit and voucher when this return
        // gives it none.
        c.exec(
            S("UPDATE vendas2 SET estacao = :pEst, qtd_devolvida = qtd, devolvido = 'S', data_devolucao = "
              ":pHoje, credito_compra_gerado = COALESCE(:pCred, credito_compra_gerado), codigo_credito_pdv = "
              "COALESCE(:pVale, codigo_credito_pdv) WHERE pk = :pPk"),
            lp);
        // The text it returns joins the log entry, ahead of how the line's value was settled.
        texto += DevolveDecomposicao(c, numero, l.pk, l.codigo_produto.value_or(0),
                                     l.lote == QLatin1String("S"), l.grade == QLatin1String("S"));
        texto += a.texto;
    }
    DevolveEstoqueLinhas(c, pks, k);

    GravaBaixaParcelas(c, p.baixa);
    const Decimal credito = p.creditoTotal();
    // A sale without a customer code has no balance to raise; the voucher, if there is one, still
    // gets the amount.
    if (credito > Decimal() && p.cliente.codigo)
        c.exec(
            S("UPDATE clientes SET credito_compra = COALESCE(credito_compra, 0) + :pC WHERE codigo = :pCli"),
            {{S("pC"), V(credito)}, {S("pCli"), *p.cliente.codigo}});
    // The variation is added with its sign, so the test is for non-zero and not for positive: a
    // negative one has to be written too.
    if (!p.baixa.variacaoTotal.isZero() || p.creditoCartao > Decimal())
        c.exec(S("UPDATE vendas1 SET total = COALESCE(total, 0) + :pT, credito_compra_gerado = "
                 "COALESCE(credito_compra_gerado, 0) + :pC WHERE numero = :pNum"),
               {{S("pT"), V(p.baixa.variacaoTotal)}, {S("pC"), V(p.creditoCartao)}, {S("pNum"), numero}});
    for (const TAcertoLinha& a : p.acertos)
        if (a.movimento) {
            // The plan is const, so the session's number goes onto a copy.
            TCaimov1 m = *a.movimento;
            m.numero = *caixa;
            InsereCaimov1(c, m);
        }
    // One log entry covers the whole return, under the sale's customer even when the credit went
    // to another.
    c.exec(S("INSERT INTO log (estacao, operacao, codigo_cliente, nome_cliente, numero_venda) VALUES (:pEst, "
             ":pOp, :pCli, :pNome, :pNum)"),
           {{S("pEst"), k.estacao},
            {S("pOp"), texto},
            {S("pCli"), Opc(s.cliente.codigo)},
            {S("pNome"), s.cliente.nome},
            {S("pNum"), numero}});
    // Covers all the returned lines, including those settled without credit. The reversal marks
    // are cleared so that a line reversed earlier and now returned again does not still count as
    // reversed.
    c.exec(
        S("UPDATE vendas2 SET codigo_cliente_credito_gerado = :pCli, estornado = 'N', data_estornado = NULL "
          "WHERE pk = ANY(CAST(:pPks AS integer[]))"),
        {{S("pCli"), Opc(p.cliente.codigo)}, {S("pPks"), ListaChaves(pks)}});
    if (vale)
        c.exec(S("UPDATE credito_pdv SET valor_credito = :pV WHERE codigo = :pCod"),
               {{S("pV"), V(credito)}, {S("pCod"), *vale}});
    return vale;
}

} // namespace

std::optional<QString> DivideLinhasDevolvidas(db::Connection& c, qint64 numero, const TContextoDevolucao& k) {
    std::optional<QString> recusa;
    db::runBooking(c, db::Isolation::Serializable, [&](db::Transaction&) {
        // Starts clean in case the body runs more than once.
        recusa.reset();
        const db::Result r =
            c.exec(S("SELECT pk, qtd, qtd_devolvida, desconto, valor_un FROM vendas2 WHERE "
                     "numero = :pNum AND COALESCE(devolvido, 'N') = 'N' AND qtd_devolvida > 0 "
                     "ORDER BY pk FOR UPDATE"),
                   {{S("pNum"), numero}});
        // All lines are checked before the first is split, so a refusal ends the transaction with
        // nothing written. One line with `qtd` 5 and `qtd_devolvida` 6 refuses the whole sale.
        for (int i = 0; i < r.rows(); ++i)
            if (r.decimalOr(i, S("qtd_devolvida")) > r.decimalOr(i, S("qtd"))) {
                recusa = S("Quantidade devolvida na Grade é superior que á do Lote, Verifique!");
                return;
            }
        for (int i = 0; i < r.rows(); ++i) {
            const TDivisaoLinha d =
                DivisaoLinha(r.decimalOr(i, S("qtd")), r.decimalOr(i, S("qtd_devolvida")),
                             r.decimalOr(i, S("valor_un")), r.decimalOr(i, S("desconto")));
            // A line returned whole needs no split: with `qtd` 5, a returned 2 is split off, while
            // a returned 5 leaves the line as it is.
            if (d.devolvida.qtd < r.decimalOr(i, S("qtd")))
                DivideLinha(c, r.integerOr(i, S("pk"), 0), d, k.estacao, k.hoje);
        }
    });
    return recusa;
}

TDevolucaoFeita DevolveItens(db::Connection& c, qint64 numero, const TContextoDevolucao& k,
                             const TPerguntasDevolucao& perguntas) {
    // The early exits below leave the result at its default, Nada.
    TDevolucaoFeita feita;
    if (const auto recusa = DivideLinhasDevolvidas(c, numero, k)) {
        Alerta(*recusa);
        return feita;
    }
    // Read without locks because the user may take long over the questions, and locked rows would
    // hold up other stations meanwhile.
    const TSituacaoDevolucao lida = LeSituacao(c, numero, false);
    if (lida.linhas.isEmpty() || lida.linhas.first().qtd_devolvida <= Decimal()) {
        Alerta(S("Informe a Quantidade para devolução, Impossivel continuar!"));
        return feita;
    }
    if (!Pergunta(S("Deseja realmente efetuar a devolução desse produto ?")))
        return feita;
    TPlano plano;
    if (!Planeja(numero, lida, k, perguntas, plano)) {
        feita.resultado = TResultadoDevolucao::Cancelada;
        return feita;
    }
    try {
        db::runBooking(c, db::Isolation::Serializable, [&](db::Transaction&) {
            // The plan's customer is passed so that it is locked too. It does not enter the
            // comparison, so choosing another customer does not by itself make the readings
            // differ.
            if (!(LeSituacao(c, numero, true, plano.cliente.codigo) == lida))
                throw TAlterada();
            feita.vale = Aplica(c, numero, lida, k, plano);
        });
    } catch (const TAlterada&) {
        Alerta(S(kDadosAlterados));
        feita.resultado = TResultadoDevolucao::Alterada;
        // Drops a voucher code that an abandoned run of the body could have left behind.
        feita.vale.reset();
        return feita;
    }
    feita.resultado = TResultadoDevolucao::Efetuada;
    Aviso(S("Devolução efetuada com sucesso!"));
    return feita;
}

} // namespace tulvar::sales
