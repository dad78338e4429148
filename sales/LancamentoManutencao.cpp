/*
 * Books a stored sale: checks it, then writes commission, customer credit, stock, receivables and
 * bank titles in one serializable transaction. LancarClick and LancarAposPagamento are the two
 * ways in; both run ConfereLancamento and then LancarVenda, but they differ in where the payment
 * amounts come from and in which checks apply. LancarVenda settles the credit question and the
 * bank folder first, then runs Lanca, whose order matters because later steps use the change, the
 * header columns and the receivable keys left by earlier ones. A refusal inside the transaction is
 * thrown as TRecusaManutencao and shown by LancarVenda as a message.
 */
#include "sales/LancamentoManutencao.h"

#include "cash/EntradaCaixaVenda.h"
#include "cash/MovimentoCaixa.h"
#include "platform/core/Clock.h"
#include "platform/db/Booking.h"
#include "platform/db/Pipeline.h"
#include "pos/BoletosLancamento.h"
#include "pos/EfeitosLancamento.h"
#include "sales/TravasVenda.h"
#include "shell/ParametrosEstacao.h"

#include <QDir>

namespace tulvar::sales {

const char* const kVendaJaLancada = "Venda Já Lançada !";
const char* const kVendaNaoLancada = "Venda Não Lançada !";
const char* const kVendaLancadaSucesso = "Venda Lançada com sucesso!";
const char* const kClienteNaoInformado = "Código Do Cliente Não Informado !";
const char* const kVendedorNaoInformado = "Código Do Vendedor Não Informado !";
const char* const kVendaSemProdutos = "Venda Sem Produtos !";
const char* const kVendaSemValor = "Venda Sem Valor !";
const char* const kVistaComDebito = "Venda A Vista Não Pode Deixar Débito !";
const char* const kParcelamentoNaoInformado = "Parcelamento Não Informado !";
const char* const kSomaParcelamento = "A Soma Do Parcelamento Não Confere Com O Total Da Venda !";
const char* const kLimiteCompra =
    "O Cliente Ultrapassou Seu Limite De Compra !\nDeseja Continuar Mesmo Assim ?";
const char* const kBoletoNaoConfigurado = "Emissão de boletos não foi configurada, impossivel continuar !";
const char* const kPerguntaLancar = "Deseja Lançar Esta Venda ?";
const char* const kMotivoLancamentoManutencao = "Venda De Produtos - Lançado pelo MANUTENÇÃO DE VENDAS";
const char* const kMotivoKitManutencao =
    "Venda De Produtos, baixa produto kit - Lançado pelo MANUTENÇÃO DE VENDAS";

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

const Decimal kCem = Decimal::fromInt(100);

// Halves go to the even cent: 2.345 gives 2.34 and 2.355 gives 2.36.
Decimal Centavos(const Decimal& d) {
    return d.rounded(2, Rounding::HalfEven);
}

// Reports a finished stage by name when a callback is set. Lanca calls it inside the transaction,
// so an exception thrown by the callback ends the booking like any other failure.
void Etapa(const TServicosManutencao& s, const char* nome) {
    if (s.aposEtapa)
        s.aposEtapa(S(nome));
}

// Keeps null apart from empty text, so a null column reaches the cash movement as nothing and not
// as "".
std::optional<QString> Texto(const db::Result& r, int i, const char* col) {
    if (r.isNull(i, S(col)))
        return std::nullopt;
    return r.text(i, S(col));
}

// A column as a statement's parameter (it crosses as text), null as null.
QVariant Valor(const db::Result& r, int i, const char* col) {
    if (r.isNull(i, S(col)))
        return QVariant();
    return r.text(i, S(col));
}

// The sale as the checks and the booking read it.
const char* const kCabecalho =
    "SELECT numero, documento, emissao, tipo, boleto, codigo_cliente, nome_cliente, codigo_vendedor, "
    "nome_vendedor, COALESCE(sub_total, 0) AS sub_total, COALESCE(total, 0) AS total, COALESCE(troco, 0) "
    "AS troco, lancado, numero_protocolo, tipo_cartao, bandeira, tipo_cartao_credito, "
    "COALESCE(vale_compra, 0) AS vale_compra, COALESCE(credito_compra_gerado, 0) AS credito_compra_gerado, "
    "descricao_outros FROM vendas1 WHERE numero = :pNum";

// The change of the booking: a cash sale's own, the one passed in for any other.
Decimal TrocoDaVenda(const db::Result& v, const pos::TEntradaLancamento& entrada) {
    // Needs the row to exist: callers test rows() first. A null stored change already arrives as
    // zero from kCabecalho.
    return v.text(0, S("tipo")).trimmed() == u"V" ? v.decimalOr(0, S("troco")) : entrada.troco;
}

// The store credit of the booking as the sale screen's rule gives it.
pos::TCreditoVenda CreditoManutencao(const TServicosManutencao& s, const Decimal& troco, bool gerarCredito) {
    // Only the credit settings, the change and the answer about the change are filled in; the rest
    // of the sale screen's state keeps its defaults.
    pos::TVendaTela v;
    v.Usar_vale_compra = s.Usar_vale_compra;
    v.Credito_compra = s.Credito_compra;
    v.entrada.troco = troco;
    v.gerarCreditoTroco = gerarCredito;
    return pos::CreditoDaVenda(v);
}

// The boleto header of the sale made current for this booking: active again, the customer as payer,
// the account and the company as beneficiary, the titles to come. The row as the titles read it.
pos::TBoletoVenda AtualizaBoleto(db::Connection& c, qint64 numero, qint64 cliente, int parcelaFim,
                                 const pos::TEmpresaBoleto& empresa) {
    // With several boleto rows for the sale, the one with the lowest lancamento is used. Having
    // none refuses the booking even though ConfereLancamento looked earlier, since the row may
    // have gone in between.
    const auto linha = c.exec(S("SELECT lancamento, codigo_conta FROM boletos WHERE numero_venda = :pNum "
                                "ORDER BY lancamento LIMIT 1"),
                              {{S("pNum"), numero}});
    if (linha.rows() == 0)
        throw TRecusaManutencao(S(kBoletoNaoConfigurado));
    // The outer SELECT reads the row through RETURNING, because a plain read of boletos in the
    // same statement would still see the old values. The left joins from a single dummy row let
    // the update run even without a matching customer or account; the columns copied from the
    // missing side then become null, except sacado_cnpjcpf, which keeps its value. translate with
    // an empty third argument deletes the listed characters, so "12345-678" is stored as
    // "12345678".
    const auto r = c.exec(
        S("WITH n AS (UPDATE boletos b SET excluido = false, sacado_nome = cl.nome, sacado_endereco = "
          "cl.endereco, sacado_numero = cl.numero, sacado_bairro = cl.bairro, sacado_nome_cidade = "
          "cl.nome_cidade, sacado_nome_estado = cl.nome_estado, sacado_cep = translate(cl.cep, '-.', ''), "
          "sacado_complemento = cl.complemento, sacado_email = cl.email, sacado_telefone = cl.telefone, "
          "sacado_pessoa = cl.pessoa, sacado_cnpjcpf = CASE cl.pessoa WHEN 'F' THEN translate(cl.cpf, '.-', "
          "'') "
          "WHEN 'J' THEN translate(cl.cnpj, '.-/', '') ELSE b.sacado_cnpjcpf END, cedente_numero_agencia = "
          "ct.numero_agencia, cedente_numero_conta = ct.n_conta, cedente_digito_conta = ct.digito_conta, "
          "cedente_codigo = ct.codigo_cedente, cedente_codigo_convenio = ct.codigo_convenio, "
          "cedente_digito_agencia = ct.digito_agencia, cedente_pessoa = ct.pessoa, cedente_nome_cidade = "
          "ct.nome_cidade, cedente_nome_estado = ct.nome_estado, cedente_cpf_cnpj = translate(ct.cpf_cnpj, "
          "'.-/', ''), cedente_nome = ct.nome_conta, cedente_bairro = :pBairro, cedente_cep = "
          "translate(:pCep, "
          "'-.', ''), cedente_complemento = :pCompl, cedente_logradouro = :pLogr, cedente_telefone = :pFone, "
          "parcela_ini = 1, parcela_fim = :pFim FROM (SELECT 1) u LEFT JOIN clientes cl ON cl.codigo = :pCli "
          "LEFT JOIN contas ct ON ct.codigo = :pConta WHERE b.lancamento = :pL RETURNING b.*) "
          "SELECT n.*, v.emissao, COALESCE(ct.nosso_numero_inicial, 0) AS nosso_numero_inicial FROM n "
          "LEFT JOIN contas ct ON ct.codigo = n.codigo_conta LEFT JOIN vendas1 v ON v.numero = "
          "n.numero_venda"),
        {{S("pL"), linha.integerOr(0, S("lancamento"), 0)},
         {S("pConta"),
          linha.integer(0, S("codigo_conta")) ? QVariant(*linha.integer(0, S("codigo_conta"))) : QVariant()},
         {S("pCli"), cliente},
         {S("pFim"), parcelaFim},
         {S("pBairro"), empresa.bairro},
         {S("pCompl"), empresa.complemento},
         {S("pLogr"), empresa.logradouro},
         {S("pFone"), empresa.telefone},
         {S("pCep"), empresa.cep}});
    return pos::BoletoDaLinha(r, numero, parcelaFim);
}

// The receivable of the sale (one installment or the whole cash sale); its `lancamento`.
qint64 InsereReceber(db::Connection& c, const db::Result& v, const TServicosManutencao& s, bool aPrazo,
                     const QString& abc, const QDate& vencimento, const Decimal& valor, bool recebido) {
    // A received row takes the sale's issue date as its receipt date and the full amount as the
    // amount received; an open one leaves both null. The protocol number is stored only for credit
    // sales, and an invalid due date is stored as null.
    const auto r = c.exec(
        S("INSERT INTO receber (estacao, codigo_cliente, nome_cliente, emissao, vencimento, documento, "
          "documento_vendas, abc, valor, recebido, data_recebimento, valor_recebido, historico, "
          "numero_protocolo) "
          "VALUES (:pEst, :pCli, :pNome, :pEmi, :pVenc, :pDoc, :pDocV, :pAbc, :pValor, :pRec, :pDataRec, "
          ":pValRec, :pHist, :pProt) RETURNING lancamento"),
        {{S("pEst"), s.estacao},
         {S("pCli"), Valor(v, 0, "codigo_cliente")},
         {S("pNome"), Valor(v, 0, "nome_cliente")},
         {S("pEmi"), Valor(v, 0, "emissao")},
         {S("pVenc"), vencimento.isValid() ? QVariant(vencimento) : QVariant()},
         {S("pDoc"), Valor(v, 0, "numero")},
         {S("pDocV"), Valor(v, 0, "documento")},
         {S("pAbc"), abc},
         {S("pValor"), QVariant::fromValue(valor)},
         {S("pRec"), recebido ? S("S") : S("N")},
         {S("pDataRec"), recebido ? Valor(v, 0, "emissao") : QVariant()},
         {S("pValRec"), recebido ? QVariant::fromValue(valor) : QVariant()},
         {S("pHist"), aPrazo ? S("VENDA - VENDA A PRAZO") : S("VENDA - VENDA A VISTA")},
         {S("pProt"), aPrazo ? Valor(v, 0, "numero_protocolo") : QVariant()}});
    return r.integerOr(0, S("lancamento"), 0);
}

// The receipt of an installment due today in the station's open session, with the entry amounts;
// the header's store credit, change and card columns go with it.
void RecebeParcelaHoje(db::Connection& c, qint64 numero, qint64 receber, const QString& abc,
                       const Decimal& valor, const pos::TEntradaLancamento& entrada, const Decimal& troco,
                       const TServicosManutencao& s, const QDate& hoje) {
    TEntradaCaixaVendaCaixa caixa;
    const std::optional<int> sessao = caixa.SessaoAberta(c, {s.estacao, 1, s.reabriu, hoje}, true);
    // The receivable is already inserted as received at this point, so without an open session the
    // whole booking has to be given up, not just this receipt.
    if (!sessao)
        throw TRecusaManutencao(S(pos::kCaixaNaoAberto));
    // The header is read again because the customer stage may have changed vale_compra and
    // credito_compra_gerado since Lanca read it, and the movement must carry the new values.
    const auto v = c.exec(S(kCabecalho), {{S("pNum"), numero}});
    TCaimov1 m;
    m.estacao = s.estacao;
    m.numero = *sessao;
    m.turno = 1;
    m.data = hoje;
    m.operacao = OperacaoCaixa::Recebimento;
    m.codigo_cliente = v.integer(0, S("codigo_cliente"));
    m.nome_cliente = Texto(v, 0, "nome_cliente");
    m.total = valor;
    m.juros = Decimal();
    m.desconto = Decimal();
    m.dinheiro = entrada.dinheiro;
    m.cartao = entrada.cartao;
    m.cheque_bom = entrada.cheque_bom;
    m.cheque_pre = entrada.cheque_pre;
    m.ticket = entrada.ticket;
    m.outros = entrada.outros;
    m.tipo_cartao = Texto(v, 0, "tipo_cartao");
    m.bandeira = Texto(v, 0, "bandeira");
    m.tipo_cartao_credito = Texto(v, 0, "tipo_cartao_credito");
    m.credito_compra = v.decimalOr(0, S("vale_compra"));
    m.credito_compra_gerado = v.decimalOr(0, S("credito_compra_gerado"));
    m.codigo_vendedor = v.integer(0, S("codigo_vendedor"));
    m.nome_vendedor = Texto(v, 0, "nome_vendedor");
    m.descricao_outros = Texto(v, 0, "descricao_outros");
    // The change comes from the caller and not from the header: Lanca passes zero once it has
    // become store credit or gone out with an earlier receipt.
    m.troco = troco;
    const qint64 lancamento = InsereCaimov1(c, m);
    // These amounts now live in the cash movement. Clearing them has to follow the copy into m,
    // and it keeps another receipt of the same sale from counting the store credit twice.
    c.exec(S("UPDATE vendas1 SET vale_compra = 0, credito_compra_gerado = 0, troco = 0, tipo_cartao = '', "
             "bandeira = '', tipo_cartao_credito = '' WHERE numero = :pNum"),
           {{S("pNum"), numero}});
    // The detail row ties the movement to the receivable it settles, with the same amount and the
    // same installment label.
    TCaimov2 p;
    p.estacao = s.estacao;
    p.numero = *sessao;
    p.data = hoje;
    p.documento = numero;
    p.abc = abc;
    p.valor = valor;
    p.lanc_receber = receber;
    p.flag = 1;
    p.tmp_valor = Decimal();
    InsereCaimov2(c, lancamento, p);
}

const QStringList kExclusivas = {
    S("vendas1"),     S("vendas2"),      S("vendas3"),  S("vendas4"),          S("vendas5"),
    S("vendas6"),     S("vendas2_kit"),  S("receber"),  S("vendas_grade"),     S("produto_grade"),
    S("vendas_lote"), S("produto_lote"), S("produtos"), S("produtos_estoque"), S("boletos")};
// Being in this list does not mean a table is only read: the booking also updates clientes.
const QStringList kCompartilhadas = {S("clientes"), S("os1"),         S("caimov1"),
                                     S("caimov2"),  S("orcamentos1"), S("orcamentos2")};

// The booking's steps inside the transaction; the titles go to `titulos`.
void Lanca(db::Transaction& tr, db::Connection& c, qint64 numero, const pos::TEntradaLancamento& entrada,
           const TServicosManutencao& s, bool gerarCredito, const QString& pastaLogos,
           boleto::Componente& titulos) {
    // The table locks come before the first read, so everything below works on rows read under
    // them.
    TravaTabelasVenda(tr, kExclusivas, kCompartilhadas);
    const db::Params num = {{S("pNum"), numero}};
    const QDate hoje = Clock::today();
    // The checks and questions ran outside this transaction, so another station may have booked
    // the sale meanwhile. The header is read again under a row lock, and a sale that has
    // disappeared gets the same refusal as a booked one.
    const auto v = c.exec(S(kCabecalho) + S(" FOR UPDATE"), num);
    if (v.rows() == 0 || v.text(0, S("lancado")).trimmed() == u"S")
        throw TRecusaManutencao(S(kVendaJaLancada));
    const QString tipo = v.text(0, S("tipo")).trimmed();
    const Decimal total = v.decimalOr(0, S("total"));
    const qint64 cliente = v.integerOr(0, S("codigo_cliente"), 0);
    // Not constant on purpose: it drops to zero when the change becomes store credit or leaves
    // with the first receipt, so it is counted once.
    Decimal troco = TrocoDaVenda(v, entrada);

    // Commission, by the sale's type.
    const auto vend =
        c.exec(S("SELECT COALESCE(comissao, 0) AS comissao, COALESCE(comissao_prazo, 0) AS prazo "
                 "FROM vendedores WHERE codigo = :pVen"),
               {{S("pVen"), Valor(v, 0, "codigo_vendedor")}});
    // Any type other than "V" takes the credit rate and fills the comissao_prazo columns.
    const bool vista = tipo == u"V";
    const Decimal taxa = vend.decimalOr(0, vista ? S("comissao") : S("prazo"));
    // The rate is a percentage. A rate of 2.5 on a total of 199.90 gives 499.75, divided by 100 is
    // 4.9975, and rounds to 5.00. The six decimals of the division keep the cent rounding as the
    // deciding step.
    const Decimal valorComissao = Centavos((taxa * total).divided(kCem, 6, Rounding::HalfEven));
    c.exec(
        vista ? S("UPDATE vendas1 SET comissao = :pTaxa, valor_comissao = :pValor, hora = :pHora WHERE "
                  "numero = "
                  ":pNum")
              : S("UPDATE vendas1 SET comissao_prazo = :pTaxa, valor_comissao_prazo = :pValor, hora = :pHora "
                  "WHERE numero = :pNum"),
        {num[0],
         {S("pTaxa"), QVariant::fromValue(taxa)},
         {S("pValor"), QVariant::fromValue(valorComissao)},
         {S("pHora"), Clock::time()}});
    Etapa(s, "comissao");

    // The customer, and the store credit the payment counted.
    const pos::TCreditoVenda cr = CreditoManutencao(s, troco, gerarCredito);
    // The order matters: the credit check below takes the customer's code as pc[3].
    db::Params pc = {{S("pData"), Valor(v, 0, "emissao")},
                     {S("pCodVen"), Valor(v, 0, "codigo_vendedor")},
                     {S("pNomeVen"), Valor(v, 0, "nome_vendedor")},
                     {S("pCod"), cliente}};
    QString sqlCliente = S(
        "UPDATE clientes SET ultima_compra = :pData, codigo_vendedor = :pCodVen, nome_vendedor = :pNomeVen");
    if (cr.usado) {
        // The credit the payment counted must still be the customer's.
        const auto atual =
            c.exec(S("SELECT COALESCE(credito_compra, 0) AS credito FROM clientes WHERE codigo = :pCod "
                     "FOR NO KEY UPDATE"),
                   {pc[3]});
        // The row lock holds the customer's credit until the transaction ends, so it cannot change
        // between this comparison and the update. If the payment counted 50.00 and another sale
        // has since left 30.00, the booking is refused instead of overwriting the newer balance.
        if (atual.rows() == 0 || atual.decimalOr(0, S("credito")) != s.Credito_compra)
            throw TRecusaManutencao(S(pos::kCreditoAlterado));
        sqlCliente += S(", credito_compra = :wCC");
        // The parameter is added together with its piece of SQL, so the statement and its list
        // stay matched when no credit is used.
        pc.append({S("wCC"), QVariant::fromValue(cr.creditoCliente)});
    }
    c.exec(sqlCliente + S(" WHERE codigo = :pCod"), pc);
    // There are three outcomes. Without store credit both header columns are cleared; with credit
    // generated, both are stored and the change is zeroed; with credit used but none generated,
    // only credito_compra_gerado is cleared and the stored vale_compra stays.
    if (!cr.usado)
        c.exec(S("UPDATE vendas1 SET vale_compra = 0, credito_compra_gerado = 0 WHERE numero = :pNum"), num);
    else if (cr.creditoGerado > Decimal()) {
        c.exec(S("UPDATE vendas1 SET vale_compra = :pVale, credito_compra_gerado = :pGerado, troco = 0 WHERE "
                 "numero = "
                 ":pNum"),
               {num[0],
                {S("pVale"), QVariant::fromValue(cr.valeCompra)},
                {S("pGerado"), QVariant::fromValue(cr.creditoGerado)}});
        // The change has gone into the customer's credit, so a receipt written later must not hand
        // it out in cash as well.
        troco = Decimal();
    } else
        c.exec(S("UPDATE vendas1 SET credito_compra_gerado = 0 WHERE numero = :pNum"), num);
    Etapa(s, "cliente");

    // The installments, in key order.
    const auto parcelas =
        c.exec(S("SELECT pk, vencimento, COALESCE(valor, 0) AS valor, numero_parcela FROM vendas3 "
                 "WHERE numero = :pNum ORDER BY pk"),
               num);
    const bool comBoleto = v.text(0, S("boleto")).trimmed() == u"S";
    std::optional<pos::TBoletoVenda> boleto;
    if (comBoleto) {
        // A first installment due today is received at once and needs no title. Three installments
        // give a parcela_fim of 2 when the first is due today and 3 otherwise.
        const bool primeiraHoje = parcelas.rows() > 0 && parcelas.date(0, S("vencimento")) == hoje;
        boleto =
            AtualizaBoleto(c, numero, cliente, parcelas.rows() - (primeiraHoje ? 1 : 0), s.empresaBoleto);
        pos::PreparaComponente(c, titulos, *boleto, pastaLogos);
    }
    Etapa(s, "boletos");

    // Stock and its history: the lines not returned, then the components of their kits, then sizes,
    // colours and lots, each line with its own rows.
    pos::TMovimentoEstoque baixa{hoje, S(kMotivoLancamentoManutencao), s.usuario, numero, true};
    // Set before baixaKit is copied from baixa, so products and kit components get the same
    // last-sale date. A sale without an issue date uses today.
    baixa.ultimaSaidaEm = v.date(0, S("emissao")).value_or(hoje);
    // A null devolvido counts as not returned, and lines without a product are left out. ordem
    // follows the line keys, which gives the moves a fixed order.
    pos::MovimentaEstoque(
        c,
        S("SELECT codigo_produto AS codigo, nome_produto AS nome, un, COALESCE(qtd, 0) AS qtd, false AS "
          "fora, "
          "CAST(NULL AS text) AS marca, row_number() OVER (ORDER BY pk) AS ordem FROM vendas2 WHERE numero = "
          ":pNum AND codigo_produto IS NOT NULL AND COALESCE(devolvido, 'N') <> 'S'"),
        "tipo", baixa, num);
    pos::TMovimentoEstoque baixaKit = baixa;
    baixaKit.motivo = S(kMotivoKitManutencao);
    // marca carries the product code of the kit the component belongs to. The component's quantity
    // is taken as stored in vendas2_kit, not multiplied by the line's quantity.
    pos::MovimentaEstoque(
        c,
        S("SELECT kt.codigo_produto AS codigo, p.nome, p.un, COALESCE(kt.qtd, 0) AS qtd, false AS fora, "
          "v.codigo_produto AS marca, row_number() OVER (ORDER BY v.pk, kt.pk) AS ordem FROM vendas2 v "
          "JOIN vendas2_kit kt ON kt.vendas2_pk = v.pk JOIN produtos p ON p.codigo = kt.codigo_produto "
          "WHERE v.numero = :pNum AND v.tipo = 'K' AND COALESCE(v.devolvido, 'N') <> 'S'"),
        "codigo_kit", baixaKit, num);
    // -1 takes the stock out, and false selects the lines by their own grade and lote marks
    // instead of by the product's settings.
    MoveGradeLoteVenda(c, numero, -1, false);
    Etapa(s, "estoque");

    // Receivables; an installment due today is received at once.
    std::vector<pos::TParcelaBoleto> titulosParcelas;
    // Type "P" gets one receivable per installment and "V" a single one for the whole total; any
    // other type gets none.
    if (tipo == u"P") {
        const int n = parcelas.rows();
        for (int i = 0; i < n; ++i) {
            // The label is position over count in key order, so the second of three installments
            // gets "2/3".
            const QString abc = QString::number(i + 1) + u'/' + QString::number(n);
            const QDate vencimento = parcelas.date(i, S("vencimento")).value_or(QDate());
            const Decimal valor = parcelas.decimalOr(i, S("valor"));
            // A missing due date becomes an invalid date, which does not equal today, so that
            // installment stays open.
            const bool devido = vencimento == hoje;
            const qint64 receber = InsereReceber(c, v, s, true, abc, vencimento, valor, devido);
            if (devido) {
                RecebeParcelaHoje(c, numero, receber, abc, valor, entrada, troco, s, hoje);
                // The first receipt carried the change; a further installment due today must not
                // repeat it.
                troco = Decimal();
            } else if (comBoleto)
                titulosParcelas.push_back(
                    {receber, int(parcelas.integerOr(i, S("numero_parcela"), i + 1)), vencimento, valor});
            // Links the installment to its receivable, whose key exists only after the insert
            // above.
            c.exec(S("UPDATE vendas3 SET receber = :pRec WHERE pk = :pPk"),
                   {{S("pRec"), receber}, {S("pPk"), parcelas.integerOr(i, S("pk"), 0)}});
        }
    } else if (vista) {
        const QDate emissao = v.date(0, S("emissao")).value_or(hoje);
        // A cash sale is due and received on its issue date, and unlike an installment due today
        // it does not go through RecebeParcelaHoje here.
        const qint64 receber = InsereReceber(c, v, s, false, S("1/1"), emissao, total, true);
        c.exec(S("UPDATE vendas1 SET descricao = '', receber = :pRec WHERE numero = :pNum"),
               {num[0], {S("pRec"), receber}});
    }
    Etapa(s, "receber");

    // Titles come after the receivables because each one carries the key of its receivable.
    // Installments received today were not put in the list.
    if (boleto)
        pos::EmiteTitulos(c, *boleto, titulosParcelas, titulos, Clock::now());
    Etapa(s, "nosso_numero");

    // The booked mark is the last write and belongs to the same transaction, so a failure in any
    // earlier stage leaves the sale open with none of its effects.
    c.exec(S("UPDATE vendas1 SET lancado = 'S' WHERE numero = :pNum"), num);
    Etapa(s, "confirmacao");
}

} // namespace

// The stock moves of the sizes, colours and lots (see the header).
// older data without a line are taken by product when the sale has one line of it. `sinal` -1
// takes the stock, +1 gives it back. `porProduto`: lines of products that keep sizes and lots
// (the reversal), else lines sold by size or lot.
void MoveGradeLoteVenda(db::Connection& c, qint64 numero, int sinal, bool porProduto) {
    // Shared by both updates, with x as the breakdown row. A row without vendas2_pk is matched by
    // product only when the sale has exactly one line of that product; with two lines it would
    // match both and move the stock twice. The count includes returned lines, so one returned and
    // one kept line of a product already make two.
    const QString linhas = S(
        "JOIN vendas2 v ON v.numero = x.numero AND v.codigo_produto = x.codigo_produto AND "
        "COALESCE(v.devolvido, 'N') <> 'S' AND (x.vendas2_pk = v.pk OR (x.vendas2_pk IS NULL AND (SELECT "
        "count(*) FROM vendas2 o WHERE o.numero = v.numero AND o.codigo_produto = v.codigo_produto) = 1)) ");
    const QString grade =
        porProduto ? S("JOIN produtos p ON p.codigo = v.codigo_produto AND p.controlar_grade = 'S' ")
                   : S("AND v.grade = 'S' ");
    const QString lote = porProduto
                             ? S("JOIN produtos p ON p.codigo = v.codigo_produto AND p.controlar_lote = 'S' ")
                             : S("AND v.lote = 'S' ");
    const db::Params p = {{S("pNum"), numero}, {S("pSinal"), sinal}};
    // The quantities are summed first because UPDATE ... FROM applies a single joined row to each
    // target. Two rows of the same size and colour with 2 and 3 become 5, so a stock of 10 goes to
    // 5 with sinal -1 and to 15 with +1. A combination without a row in produto_grade is not
    // created.
    db::execLater(
        c,
        S("UPDATE produto_grade g SET qtd = COALESCE(g.qtd, 0) + :pSinal * s.qtd FROM (SELECT "
          "x.codigo_produto, "
          "x.codigo_tamanho, x.codigo_cor, SUM(COALESCE(x.qtd, 0)) AS qtd FROM vendas_grade x ") +
            linhas + grade +
            S("WHERE x.numero = :pNum GROUP BY 1, 2, 3) s WHERE g.codigo_produto = s.codigo_produto AND "
              "g.codigo_tamanho = s.codigo_tamanho AND g.codigo_cor = s.codigo_cor"),
        p);
    // Same move by lot: the lot's key and its product must both match, so a breakdown row pointing
    // to another product's lot moves nothing.
    db::execLater(
        c,
        S("UPDATE produto_lote l SET qtd = COALESCE(l.qtd, 0) + :pSinal * s.qtd FROM (SELECT "
          "x.codigo_produto, "
          "x.lote_pk, SUM(COALESCE(x.qtd, 0)) AS qtd FROM vendas_lote x ") +
            linhas + lote +
            S("WHERE x.numero = :pNum GROUP BY 1, 2) s WHERE l.codigo_produto = s.codigo_produto AND l.pk = "
              "s.lote_pk"),
        p);
}

// A station without a parameter row is not asked for a password.
bool PedeSenhaManutencao(db::Connection& c, int estacao) {
    const auto r = c.exec(S("SELECT pedir_senha_estorno FROM parametros_venda WHERE estacao = :pEst"),
                          {{S("pEst"), estacao}});
    return r.rows() > 0 && r.text(0, 0).trimmed() == u"S";
}

bool CaixaAbertoManutencao(db::Connection& c, const TServicosManutencao& s) {
    // A callback replaces the database check, and its answer is returned without the message given
    // below.
    if (s.caixaAberto)
        return s.caixaAberto();
    TEntradaCaixaVendaCaixa caixa;
    if (caixa.SessaoAberta(c, {s.estacao, 1, s.reabriu, Clock::today()}, false))
        return true;
    s.aviso(S(pos::kCaixaNaoAberto));
    return false;
}

// Takes the payment amounts from the sale's cash movement with the lowest lancamento. Without a
// movement the result is a default entry, and the booking goes on with it.
pos::TEntradaLancamento EntradaDaVenda(db::Connection& c, qint64 numero) {
    const auto r =
        c.exec(S("SELECT dinheiro, cartao, cheque_bom, cheque_pre, ticket, outros, troco, credito_compra "
                 "FROM caimov1 WHERE numero_venda = :pNum ORDER BY lancamento LIMIT 1"),
               {{S("pNum"), numero}});
    pos::TEntradaLancamento e;
    if (r.rows() == 0)
        return e;
    e.dinheiro = r.decimalOr(0, S("dinheiro"));
    e.cartao = r.decimalOr(0, S("cartao"));
    e.cheque_bom = r.decimalOr(0, S("cheque_bom"));
    e.cheque_pre = r.decimalOr(0, S("cheque_pre"));
    e.ticket = r.decimalOr(0, S("ticket"));
    e.outros = r.decimalOr(0, S("outros"));
    e.troco = r.decimalOr(0, S("troco"));
    e.vale_compra = r.decimalOr(0, S("credito_compra"));
    return e;
}

// The checks stop at the first refusal, and the order decides which message the user sees. They
// run before the transaction and without its locks, so Lanca tests the booked mark again.
bool ConfereLancamento(db::Connection& c, qint64 numero, TOrigemLancamento origem,
                       const TServicosManutencao& s) {
    const db::Params num = {{S("pNum"), numero}};
    auto v = c.exec(S(kCabecalho), num);
    if (v.rows() == 0)
        return false;
    if (v.text(0, S("lancado")).trimmed() == u"S") {
        s.aviso(S(kVendaJaLancada));
        return false;
    }
    if (!CaixaAbertoManutencao(c, s))
        return false;
    const bool botao = origem == TOrigemLancamento::Botao;
    // The password applies only to the button. When the station asks for one and no gerente
    // callback is set, the booking is refused.
    if (botao && PedeSenhaManutencao(c, s.estacao) && !(s.gerente && s.gerente()))
        return false;
    const bool temBoleto =
        c.exec(S("SELECT 1 FROM boletos WHERE numero_venda = :pNum LIMIT 1"), num).rows() > 0;
    if (!v.integer(0, S("codigo_cliente"))) {
        s.aviso(S(kClienteNaoInformado));
        if (s.editaCampo)
            s.editaCampo(S("codigo_cliente"));
        return false;
    }
    if (!v.integer(0, S("codigo_vendedor"))) {
        s.aviso(S(kVendedorNaoInformado));
        if (s.editaCampo)
            s.editaCampo(S("codigo_vendedor"));
        return false;
    }
    // Lines without a product are dropped for good, even when a later check refuses.
    c.exec(S("DELETE FROM vendas2 WHERE numero = :pNum AND codigo_produto IS NULL"), num);
    // Checked after the deletion above, so a sale holding only lines without a product counts as
    // empty.
    if (c.exec(S("SELECT 1 FROM vendas2 WHERE numero = :pNum LIMIT 1"), num).rows() == 0) {
        s.aviso(S(kVendaSemProdutos));
        return false;
    }
    // Rounded before the test, so a total of 0.004 counts as no value. The same rounded total is
    // compared with the installments below.
    const Decimal total = Centavos(v.decimalOr(0, S("total")));
    if (total.isZero()) {
        s.aviso(S(kVendaSemValor));
        return false;
    }
    const QString tipo = v.text(0, S("tipo")).trimmed();
    // Negative change means the payment fell short. It is rounded first, so a difference below
    // half a cent is not taken as debt.
    if (tipo == u"V" && Centavos(v.decimalOr(0, S("troco"))).isNegative()) {
        s.aviso(S(kVistaComDebito));
        return false;
    }
    if (tipo == u"P") {
        const auto p = c.exec(S("SELECT valor FROM vendas3 WHERE numero = :pNum ORDER BY pk"), num);
        if (p.rows() == 0) {
            s.aviso(S(kParcelamentoNaoInformado));
            return false;
        }
        Decimal soma;
        for (int i = 0; i < p.rows(); ++i)
            soma = soma + Centavos(p.decimalOr(i, S("valor")));
        // Each installment is rounded before it is added, and the sum must match to the cent. A
        // total of 100.00 passes as 33.33, 33.33 and 33.34, but three times 33.33 gives 99.99 and
        // is refused.
        if (soma != total) {
            s.aviso(S(kSomaParcelamento));
            return false;
        }
        if (botao) {
            const auto cl =
                c.exec(S("SELECT COALESCE(limite, 0) AS limite, (SELECT COALESCE(SUM(valor), 0) FROM "
                         "receber WHERE codigo_cliente = :pCli AND recebido = 'N') AS aberto FROM "
                         "clientes WHERE codigo = :pCli"),
                       {{S("pCli"), Valor(v, 0, "codigo_cliente")}});
            const Decimal limite = Centavos(cl.decimalOr(0, S("limite")));
            // A limit of zero or null means no check. With a limit of 1000.00 and 800.00 open, a
            // sub_total of 250.00 makes 1050.00 and asks, while 200.00 reaches exactly 1000.00 and
            // passes. The question is the last condition, so it appears only when the limit is
            // exceeded, and a yes lets the booking go on.
            if (cl.rows() > 0 && limite > Decimal() &&
                Centavos(cl.decimalOr(0, S("aberto")) + v.decimalOr(0, S("sub_total"))) > limite &&
                !s.pergunta(S(kLimiteCompra)))
                return false;
        }
    }
    if (v.text(0, S("boleto")).trimmed() == u"S" && !temBoleto) {
        s.aviso(S(kBoletoNaoConfigurado));
        // Only the button opens the payment window; after a payment the message is all the user
        // gets.
        if (botao && s.abrePagamento)
            s.abrePagamento();
        return false;
    }
    return true;
}

bool LancarVenda(db::Connection& c, qint64 numero, const pos::TEntradaLancamento& entrada,
                 const TServicosManutencao& s) {
    const auto v = c.exec(S(kCabecalho), {{S("pNum"), numero}});
    if (v.rows() == 0)
        return false;
    // Asked before any lock is taken.
    const Decimal troco = TrocoDaVenda(v, entrada);
    // The question comes last in the chain, so it appears only when store credit is in use, the
    // customer has some and there is change to turn into credit.
    const bool gerarCredito = s.Usar_vale_compra && s.Credito_compra > Decimal() && troco > Decimal() &&
                              s.pergunta(S(pos::kPerguntaCreditoTroco));
    // The bank files' folder, made (and kept in the station's settings) before the transaction.
    QString pastaLogos;
    if (v.text(0, S("boleto")).trimmed() == u"S") {
        const QString pasta = boleto::PastaBancos(s.empresaBoleto.pathBancos, s.empresaBoleto.pastaPrograma);
        // Written only when the resolved folder differs from the stored one. It runs outside the
        // booking transaction, so the setting stays even if the booking is refused.
        if (pasta != s.empresaBoleto.pathBancos)
            c.exec(S("UPDATE parametros_boleto SET path_bancos = :pPasta WHERE estacao = :pEst"),
                   {{S("pPasta"), pasta}, {S("pEst"), s.estacao}});
        pastaLogos = boleto::PastaLogos(pasta);
    }
    boleto::Componente titulos;
    try {
        db::runBooking(c, db::Isolation::Serializable, [&](db::Transaction& tr) {
            // Starts empty on each run of the body, so titles from a run that was rolled back
            // cannot mix with those of the next.
            titulos = boleto::Componente();
            Lanca(tr, c, numero, entrada, s, gerarCredito, pastaLogos, titulos);
        });
    } catch (const TRecusaManutencao& e) {
        // A refusal shows its own text; other exceptions are shown below behind the unexpected
        // error prefix.
        s.aviso(e.message());
        return false;
    } catch (const std::exception& e) {
        s.aviso(S(pos::kErroInesperado) + QString::fromUtf8(e.what()));
        return false;
    }
    // The titles are listed only once their numbers are stored.
    if (!titulos.TipoCobranca.isEmpty())
        (s.componenteBoleto ? *s.componenteBoleto : boleto::ComponentePrincipal()) = titulos;
    return true;
}

// Books from the button, with the payment amounts taken from the cash movement already stored for
// the sale.
bool LancarClick(db::Connection& c, qint64 numero, const TServicosManutencao& s) {
    if (!ConfereLancamento(c, numero, TOrigemLancamento::Botao, s))
        return false;
    if (!LancarVenda(c, numero, EntradaDaVenda(c, numero), s))
        return false;
    s.aviso(S(kVendaLancadaSucesso));
    return true;
}

bool LancarAposPagamento(db::Connection& c, qint64 numero, const pos::TEntradaLancamento& entrada,
                         const TServicosManutencao& s) {
    // A sale that is missing or already booked ends here without a message, before the user is
    // asked anything.
    const auto v = c.exec(S("SELECT lancado FROM vendas1 WHERE numero = :pNum"), {{S("pNum"), numero}});
    if (v.rows() == 0 || v.text(0, 0).trimmed() == u"S" || !s.pergunta(S(kPerguntaLancar)))
        return false;
    // With the payment as origin, the manager's password and the purchase limit are not asked for;
    // the other checks are the same as for the button.
    if (!ConfereLancamento(c, numero, TOrigemLancamento::Pagamento, s))
        return false;
    if (!LancarVenda(c, numero, entrada, s))
        return false;
    s.aviso(S(kVendaLancadaSucesso));
    return true;
}

} // namespace tulvar::sales
