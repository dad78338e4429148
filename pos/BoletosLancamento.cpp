/*
 * Issues a sale's boletos: stores the boleto row, reserves consecutive nosso números from the
 * account's counter, links them to the receivables and creates the titles in the component.
 * GravaBoletoVenda comes first, then AnotaParcelaBoleto for the installments, then
 * NumeraBoletosVenda. TContextoLancamento carries the row, the installments and the answers still
 * to be read. Without a pipeline the titles are created in NumeraBoletosVenda; in one, the
 * statements go ahead and TitulosLidos creates the titles from the counter's answer.
 * ConfereBoletoVenda stands apart and tells whether the settings allow boletos at all.
 */
#include "pos/BoletosLancamento.h"

#include "platform/boleto/Bancos.h"
#include "platform/boleto/PastasEstacao.h"
#include "platform/core/Clock.h"
#include "platform/db/Pipeline.h"

#include <QStringList>

namespace tulvar::pos {

const char* const kBancoLayoutDesconhecido = "Banco ou layout de boleto não reconhecido: ";
const char* const kBoletoSemConfiguracao =
    "O boleto da venda não foi configurado: configure o boleto no pagamento ou desmarque \"Gerar Boleto?\".";

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

} // namespace

namespace {

// The five texts are the counter's key, matched trimmed and whole: two accounts whose numbers
// only begin alike have counters of their own.
db::Params ChaveContador(const TContaNossoNumero& conta, int quantidade) {
    // The order of the entries is relied on: 0 to 4 are the key, which the lock takes alone, and 5
    // is the quantity, which ReservaNossoNumero adds to the values of a new counter.
    return {{S("pNB"), conta.numeroConta.trimmed()},   {S("pDC"), conta.digitoConta.trimmed()},
            {S("pNA"), conta.numeroAgencia.trimmed()}, {S("pDA"), conta.digitoAgencia.trimmed()},
            {S("pC"), conta.carteira.trimmed()},       {S("pQtd"), quantidade}};
}

// The account and wallet the counter row of ChaveContador's texts is kept by.
const char* const kChaveContador =
    "btrim(COALESCE(numero_conta::text, '')) = :pNB AND btrim(COALESCE(digito_conta::text, '')) = :pDC AND "
    "btrim(COALESCE(numero_agencia::text, '')) = :pNA AND btrim(COALESCE(digito_agencia::text, '')) = :pDA "
    "AND btrim(COALESCE(carteira::text, '')) = :pC";

// The oldest row of the account and wallet is the counter (an old database may hold more).
db::Read IncrementaContador(const TContaNossoNumero& conta, int quantidade) {
    // The answer is the counter after the increment, that is, the last number reserved. Without a
    // matching row min gives null and nothing is updated, and callers take the empty answer as the
    // sign that a counter must be made. The updated row stays locked until the transaction ends,
    // so another station waits and gets the numbers that follow.
    return {S("UPDATE nosso_numero SET nosso_numero_seq = COALESCE(nosso_numero_seq, 0) + :pQtd WHERE "
              "lancamento = (SELECT min(lancamento) FROM nosso_numero WHERE ") +
                S(kChaveContador) + S(") RETURNING nosso_numero_seq"),
            ChaveContador(conta, quantidade)};
}

// The lock on the account and wallet a new counter is made under, so that a second station finds
// it instead of making another.
const char* const kTravaNovoContador =
    "SELECT pg_advisory_xact_lock(hashtext('NossoNumero'), hashtext(concat_ws('|', CAST(:pNB AS text), "
    "CAST(:pDC AS text), CAST(:pNA AS text), CAST(:pDA AS text), CAST(:pC AS text))))";

// The new counter row, from `inicial` (ValoresNovoContador; the quantity is :pQtd). Its texts are
// parameters of their own, typed by their columns.
const char* const kNovoContador =
    "INSERT INTO nosso_numero (numero_conta, digito_conta, numero_agencia, digito_agencia, carteira, "
    "nosso_numero_seq) SELECT :nNB, :nDC, :nNA, :nDA, :nC, CAST(:pIni AS bigint) + CAST(:pQtd AS bigint)";

// The quantity is left out on purpose: the caller adds :pQtd from ChaveContador, and a statement
// that uses both sets must not receive it twice.
db::Params ValoresNovoContador(const TContaNossoNumero& conta, qint64 inicial) {
    return {{S("nNB"), conta.numeroConta.trimmed()},   {S("nDC"), conta.digitoConta.trimmed()},
            {S("nNA"), conta.numeroAgencia.trimmed()}, {S("nDA"), conta.digitoAgencia.trimmed()},
            {S("nC"), conta.carteira.trimmed()},       {S("pIni"), inicial}};
}

} // namespace

// Returns the first of `quantidade` consecutive numbers. It belongs inside a transaction: the
// advisory lock lasts until the transaction ends, and without one it would be gone before the new
// counter is written.
qint64 ReservaNossoNumero(db::Connection& c, const TContaNossoNumero& conta, qint64 inicial, int quantidade) {
    const auto [incrementa, p] = IncrementaContador(conta, quantidade);
    auto r = c.exec(incrementa, p);
    if (r.rows() == 0) {
        // No counter yet: it is made under the account's lock.
        c.exec(S(kTravaNovoContador), {p[0], p[1], p[2], p[3], p[4]});
        // Tried again under the lock, because another station may have made the counter after the
        // first try. Going straight to the insert would leave two counters for one account.
        r = c.exec(incrementa, p);
        // A new counter starts with this reservation already counted: from an initial 500 and 3
        // installments it is stored as 503, and the first number is 501.
        if (r.rows() == 0)
            r = c.exec(S(kNovoContador) + S(" RETURNING nosso_numero_seq"),
                       ValoresNovoContador(conta, inicial) + db::Params{p[5]});
    }
    // The counter stands on the last number reserved, so 103 after a reservation of 3 gives 103 -
    // 3 + 1 = 101.
    return r.integer(0, 0).value_or(0) - quantidade + 1;
}

boleto::Titulo TituloParcela(const TBoletoVenda& b, const TParcelaBoleto& p, qint64 nossoNumero,
                             const QDateTime& agora) {
    boleto::ValoresTitulo v;
    v.vencimento = p.vencimento;
    v.emissao = b.emissao;
    v.valor = p.valor;
    // Sale 1234 and installment 2 give the document number "1234-2".
    v.numeroDocumento = QString::number(b.numeroVenda) + u'-' + QString::number(p.numeroParcela);
    v.parcela = p.numeroParcela;
    // The total comes from the boleto row's parcela_fim, which InsereBoleto works out, and not
    // from the count of installments noted.
    v.totalParcelas = b.parcelaFim;
    v.nossoNumero = nossoNumero;
    return boleto::MontaTitulo(b, v, agora);
}

db::Read LeituraBoletoVenda(const TTabelasVenda& t) {
    // Whether the sale asks for boletos, and their account's bank and layout, in one round trip.
    return {S("SELECT c.existe, c.nome_banco, c.layout FROM (SELECT 1 FROM ") + t.sql(TabelaVenda::Vendas1) +
                S(" WHERE boleto = 'S' LIMIT 1) h LEFT JOIN (SELECT true AS existe, ct.nome_banco, "
                  "b.layout FROM (SELECT codigo_conta, layout FROM ") +
                t.sql(TabelaVenda::Boleto) +
                S(" ORDER BY lancamento LIMIT 1) b JOIN contas ct ON ct.codigo = b.codigo_conta) c "
                  "ON true"),
            {}};
}

// Reports what it finds instead of throwing: comBoleto tells whether the sale asks for boletos,
// and recusa holds the first reason against issuing them. A refused sale therefore has both set.
TConferenciaBoleto ConfereBoletoVenda(db::Connection& c, const TTabelasVenda& t, const TVendaTela& v) {
    TConferenciaBoleto r;
    const auto [sql, params] = LeituraBoletoVenda(t);
    const auto conta = c.exec(sql, params);
    if (conta.rows() == 0)
        return r;
    r.comBoleto = true;
    if (conta.isNull(0, S("existe"))) {
        r.recusa = S(kBoletoSemConfiguracao);
        return r;
    }
    const QString banco = conta.text(0, S("nome_banco"));
    const QString layout = conta.text(0, S("layout"));
    // The bank's name must first lead to a known kind of collection, since the support test below
    // needs that kind as well as the name.
    const auto tipo = boleto::TipoCobrancaPorNome(boleto::NomeTipoCobranca(banco));
    if (!tipo) {
        r.recusa = S(kBancoLayoutDesconhecido) + banco;
        return r;
    }
    try {
        boleto::BancoSuportado(*tipo, banco);
    } catch (const Failure& f) {
        // BancoSuportado objects by throwing; here its message becomes the refusal.
        // PreparaComponente makes the same call and lets the exception through.
        r.recusa = f.message();
        return r;
    }
    if (!boleto::LayoutPorNome(boleto::NomeLayout(layout))) {
        r.recusa = S(kBancoLayoutDesconhecido) + layout;
        return r;
    }
    // The folders are prepared after the last check, so a refused sale does not get this far.
    r.pastaLogos = boleto::PreparaPastasBoleto(c, t.estacao().toInt(), v.empresaBoleto.pathBancos,
                                               v.empresaBoleto.pastaPrograma);
    return r;
}

namespace {

// Whether the header asks for boletos and how many titles are to come go with the row written, in
// one round trip.
db::Read InsereBoleto(const QString& tabelaConfiguracao, const QString& tabelaParcelas, qint64 numeroVenda,
                      qint64 codigoCliente, const QDate& hoje, const TEmpresaBoleto& empresa) {
    // `f` has a row only when the sale asks for boletos, and its `fim` is the number of titles:
    // for a type 'P' sale with 4 installments it is 4, or 3 when the one with the lowest pk is due
    // today; for other types it is 0. `n` copies the settings, the customer and the account into
    // the new row as values. The final SELECT starts from a constant row, so an answer always
    // comes: `pede` 0 means nothing was asked for, and `pede` 1 with a null `lancamento` means
    // there were no settings to copy.
    return {
        S("WITH f AS (SELECT CASE WHEN btrim(v.tipo) = 'P' THEN p.n - CASE WHEN p.hoje THEN 1 ELSE 0 END "
          "ELSE "
          "0 END AS fim FROM vendas1 v CROSS JOIN (SELECT count(*) AS n, COALESCE(bool_or(pk = (SELECT "
          "min(pk) FROM ") +
            tabelaParcelas + S(") AND vencimento = :pHoje), false) AS hoje FROM ") + tabelaParcelas +
            S(") p WHERE v.numero = :pNum AND btrim(v.boleto) = 'S'), n AS (INSERT INTO boletos "
              "(codigo_conta, numero_venda, mensagem_local_pagamento, especie, "
              "moeda, "
              "aceite, carteira, mensagem, instrucao1, instrucao2, instrucao3, tipo_dias_protesto, layout, "
              "valor_juros_mora, valor_porc_juros_multa, valor_porc_desconto, valor_porc_abatimento, "
              "dias_protesto, "
              "dias_multa, dias_desconto, dias_abatimento, desconto_em_reais, sacado_nome, sacado_endereco, "
              "sacado_numero, sacado_bairro, sacado_nome_cidade, sacado_nome_estado, sacado_complemento, "
              "sacado_email, sacado_telefone, sacado_pessoa, sacado_cep, sacado_cnpjcpf, "
              "cedente_numero_agencia, "
              "cedente_numero_conta, cedente_digito_conta, cedente_codigo, cedente_codigo_convenio, "
              "cedente_digito_agencia, cedente_pessoa, cedente_nome_cidade, cedente_nome_estado, "
              "cedente_nome, "
              "cedente_cpf_cnpj, cedente_bairro, cedente_complemento, cedente_logradouro, cedente_telefone, "
              "cedente_cep, parcela_ini, parcela_fim) SELECT b.codigo_conta, :pNum, "
              "b.mensagem_local_pagamento, "
              "b.especie, b.moeda, b.aceite, b.carteira, b.mensagem, b.instrucao1, b.instrucao2, "
              "b.instrucao3, "
              "b.tipo_dias_protesto, b.layout, b.valor_juros_mora, b.valor_porc_juros_multa, "
              "b.valor_porc_desconto, "
              "b.valor_porc_abatimento, b.dias_protesto, b.dias_multa, b.dias_desconto, b.dias_abatimento, "
              "COALESCE(b.desconto_em_reais, false), cl.nome, cl.endereco, cl.numero, cl.bairro, "
              "cl.nome_cidade, "
              "cl.nome_estado, cl.complemento, cl.email, cl.telefone, cl.pessoa, translate(cl.cep, '-.', "
              "''), "
              "CASE cl.pessoa WHEN 'F' THEN translate(cl.cpf, '.-', '') WHEN 'J' THEN translate(cl.cnpj, "
              "'.-/', "
              "'') "
              "END, ct.numero_agencia, ct.n_conta, ct.digito_conta, ct.codigo_cedente, ct.codigo_convenio, "
              "ct.digito_agencia, ct.pessoa, ct.nome_cidade, ct.nome_estado, ct.nome_conta, "
              "translate(ct.cpf_cnpj, '.-/', ''), :pBairro, :pCompl, :pLogr, :pFone, translate(:pCep, '-.', "
              "''), "
              "1, "
              "f.fim FROM f CROSS JOIN (SELECT * FROM ") +
            tabelaConfiguracao +
            S(" ORDER BY lancamento LIMIT 1) b LEFT JOIN clientes cl ON cl.codigo = :pCli "
              "LEFT JOIN contas ct ON ct.codigo = b.codigo_conta RETURNING *) "
              "SELECT (SELECT count(*) FROM f) AS pede, n.*, v.emissao, COALESCE(ct.nosso_numero_inicial, 0) "
              "AS nosso_numero_inicial, ct.nome_banco AS banco_conta "
              "FROM (SELECT 1) u LEFT JOIN n ON true LEFT JOIN contas ct ON ct.codigo = n.codigo_conta LEFT "
              "JOIN vendas1 v ON v.numero = n.numero_venda"),
        {{S("pNum"), numeroVenda},
         {S("pCli"), codigoCliente},
         {S("pHoje"), hoje},
         {S("pBairro"), empresa.bairro},
         {S("pCompl"), empresa.complemento},
         {S("pLogr"), empresa.logradouro},
         {S("pFone"), empresa.telefone},
         {S("pCep"), empresa.cep}}};
}

db::Read InsereBoletoVenda(const TContextoLancamento& k) {
    // Must yield the same statement and values as LeBoletoVenda's call to GravaBoleto, because the
    // row sent ahead is read by asking for that statement again. A difference between the two
    // would insert a second row.
    return InsereBoleto(k.tabelas.sql(TabelaVenda::Boleto), k.tabelas.sql(TabelaVenda::Vendas3), k.numero,
                        k.codigoCliente, k.hoje, k.venda.empresaBoleto);
}

} // namespace

std::optional<TBoletoVenda> GravaBoleto(db::Connection& c, const QString& tabelaConfiguracao,
                                        const QString& tabelaParcelas, qint64 numeroVenda,
                                        qint64 codigoCliente, const QDate& hoje,
                                        const TEmpresaBoleto& empresa) {
    const auto [sql, params] =
        InsereBoleto(tabelaConfiguracao, tabelaParcelas, numeroVenda, codigoCliente, hoje, empresa);
    const auto r = c.exec(sql, params);
    // No boleto asked for is an ordinary result and gives nullopt; a boleto asked for without
    // settings throws, which stops the caller.
    if (r.integerOr(0, S("pede"), 0) == 0)
        return std::nullopt;
    if (r.isNull(0, S("lancamento")))
        throw Failure(S(kBoletoSemConfiguracao));
    TBoletoVenda b = BoletoDaLinha(r, numeroVenda, int(r.integerOr(0, S("parcela_fim"), 0)));
    // Bank and layout are kept with the row so that PreparaComponente need not query them again.
    b.nomeBanco = r.text(0, S("banco_conta"));
    b.layout = r.text(0, S("layout"));
    return b;
}

TBoletoVenda BoletoDaLinha(const db::Result& r, qint64 numeroVenda, int parcelaFim) {
    TBoletoVenda b;
    // Assigns just the inherited part of the object; the fields of TBoletoVenda itself are filled
    // by the lines that follow.
    static_cast<boleto::DadosBoleto&>(b) = boleto::DadosDaLinha(r);
    b.lancamento = r.integerOr(0, S("lancamento"), 0);
    b.numeroVenda = numeroVenda;
    const std::optional<QDate> emissao = r.date(0, S("emissao"));
    // A row without an issue date counts as issued today.
    b.emissao = emissao ? *emissao : Clock::today();
    b.parcelaFim = parcelaFim;
    b.nossoNumeroInicial = r.integerOr(0, S("nosso_numero_inicial"), 0);
    b.cedente = boleto::CedenteDaLinha(r);
    const boleto::Cedente& ce = b.cedente;
    // The counter's key is taken from the row read, so the numbers come from the counter of the
    // account and wallet printed on the boleto.
    b.conta = {ce.Conta, ce.ContaDigito, ce.Agencia, ce.AgenciaDigito, b.carteira};
    return b;
}

void PreparaComponente(db::Connection& c, boleto::Componente& componente, const TBoletoVenda& b,
                       const QString& pastaLogos) {
    QString banco, layout;
    if (b.nomeBanco && b.layout) {
        // Read with the row just written.
        banco = *b.nomeBanco;
        layout = *b.layout;
    } else {
        // For a row that came without the two names. The LEFT JOIN keeps the answer at one row
        // even when the account is gone, and the missing bank is then refused below.
        const auto r =
            c.exec(S("SELECT ct.nome_banco, bo.layout FROM boletos bo LEFT JOIN contas ct ON ct.codigo = "
                     "bo.codigo_conta WHERE bo.lancamento = :pL"),
                   {{S("pL"), b.lancamento}});
        banco = r.text(0, S("nome_banco"));
        layout = r.text(0, S("layout"));
    }
    // The component is given its bank first, because the next check reads the TipoCobranca it
    // holds.
    if (!componente.EscolheBancoLayout(banco, layout))
        throw Failure(S(kBancoLayoutDesconhecido) + banco + u' ' + layout);
    boleto::BancoSuportado(componente.TipoCobranca, banco);
    componente.DirLogo = pastaLogos;
    boleto::ConfiguraCedente(componente, boleto::MembroCedente::ImprimirBoleto, b.cedente);
    // Titles are appended to this list, so those of an earlier sale would otherwise be issued
    // along with the new ones.
    componente.ListadeBoletos.clear();
}

namespace {

// The installments' titles in the component, from the first of their nosso números.
void CriaTitulos(const TBoletoVenda& b, const std::vector<TParcelaBoleto>& parcelas, qint64 primeiro,
                 boleto::Componente& componente, const QDateTime& agora) {
    // The place in the list decides the number: with a first number of 101, three installments get
    // 101, 102 and 103. The links written to the receivables follow the same order, so it must not
    // change in between.
    for (std::size_t i = 0; i < parcelas.size(); ++i)
        componente.CriarTituloNaLista() = TituloParcela(b, parcelas[i], primeiro + qint64(i), agora);
}

// Writes the receivables as a PostgreSQL array literal, such as {7,8,9}. The entries are plain
// integers and need no quoting; their order is what array_position later counts.
QString ListaReceber(const std::vector<TParcelaBoleto>& parcelas) {
    QStringList receber;
    for (const TParcelaBoleto& p : parcelas)
        receber << QString::number(p.receber);
    return u'{' + receber.join(u',') + u'}';
}

// In a pipeline, the whole of ReservaNossoNumero and the links of EmiteTitulos without a wait: the
// account's lock only when it has no counter yet, then (a statement of its own, so that it sees a
// counter made meanwhile) the counter's increment, or the new counter, with the receivables'
// numbers in installment order. Its answer is the counter after the increment.
db::Read NumerosNoServidor(const TBoletoVenda& b, const std::vector<TParcelaBoleto>& parcelas) {
    const auto [incrementa, chave] = IncrementaContador(b.conta, int(parcelas.size()));
    // `u` is the increment, and `i` inserts a counter only when `u` found none, so `s` holds the
    // one value either way. A receivable's number is that value less the quantity plus its place
    // in the list: 103 - 3 + 1 = 101 for the first. This matches the arithmetic of
    // ReservaNossoNumero.
    return {S("WITH u AS (") + incrementa + S("), i AS (") + S(kNovoContador) +
                S(" WHERE NOT EXISTS (SELECT 1 FROM u) RETURNING nosso_numero_seq), s AS (SELECT "
                  "nosso_numero_seq AS seq FROM u UNION ALL SELECT nosso_numero_seq FROM i), b AS (UPDATE "
                  "receber r SET boleto_referencia = :pBol, nosso_numero = s.seq - :pQtd + "
                  "array_position(CAST(:pRec AS bigint[]), CAST(r.lancamento AS bigint)), gerar_boleto = 'S' "
                  "FROM s WHERE r.lancamento = ANY(CAST(:pRec AS bigint[]))) SELECT seq FROM s"),
            chave + ValoresNovoContador(b.conta, b.nossoNumeroInicial) +
                db::Params{{S("pBol"), b.lancamento}, {S("pRec"), ListaReceber(parcelas)}}};
}

// NumerosNoServidor joined to the protocol's statement: the counter's CTEs, and the links written
// by the receivables' update that writes the protocol, each receivable rewritten once.
TJuntoAoProtocolo NumerosComProtocolo(const TBoletoVenda& b, const std::vector<TParcelaBoleto>& parcelas) {
    const auto [incrementa, chave] = IncrementaContador(b.conta, int(parcelas.size()));
    const QString posicao =
        S("array_position(CAST(:pRecBol AS bigint[]), CAST(receber.lancamento AS bigint))");
    TJuntoAoProtocolo j;
    // These CTEs begin with a comma because they continue the WITH list of another statement.
    j.ctes = S(", nu AS (") + incrementa + S("), ni AS (") + S(kNovoContador) +
             S(" WHERE NOT EXISTS (SELECT 1 FROM nu) RETURNING nosso_numero_seq), ns AS (SELECT "
               "nosso_numero_seq AS seq FROM nu UNION ALL SELECT nosso_numero_seq FROM ni)");
    j.de = S(" LEFT JOIN ns ON true");
    // The update may also reach receivables that are not in the list. For those array_position is
    // null, and the CASE writes back the values they already have.
    j.colunas = S(", boleto_referencia = CASE WHEN ") + posicao +
                S(" IS NULL THEN receber.boleto_referencia ELSE :pBol END, nosso_numero = CASE WHEN ") +
                posicao + S(" IS NULL THEN receber.nosso_numero ELSE ns.seq - :pQtd + ") + posicao +
                S(" END, gerar_boleto = CASE WHEN ") + posicao +
                S(" IS NULL THEN receber.gerar_boleto ELSE 'S' END");
    // The counter is sent back with the answer, since the titles have to be numbered from the same
    // value.
    j.respostas = S(", (SELECT seq FROM ns) AS seq");
    j.params = chave + ValoresNovoContador(b.conta, b.nossoNumeroInicial) +
               db::Params{{S("pBol"), b.lancamento}, {S("pRecBol"), ListaReceber(parcelas)}};
    return j;
}

} // namespace

void EmiteTitulos(db::Connection& c, const TBoletoVenda& b, const std::vector<TParcelaBoleto>& parcelas,
                  boleto::Componente& componente, const QDateTime& agora) {
    // An empty list returns before the counter is touched, so no number is reserved and no counter
    // row is made.
    if (parcelas.empty())
        return;
    const qint64 primeiro = ReservaNossoNumero(c, b.conta, b.nossoNumeroInicial, int(parcelas.size()));
    CriaTitulos(b, parcelas, primeiro, componente, agora);
    QStringList numeros;
    for (std::size_t i = 0; i < parcelas.size(); ++i)
        numeros << QString::number(primeiro + qint64(i));
    // unnest pairs the two arrays by position: receivables {7,8} with numbers {101,102} give 7 the
    // number 101 and 8 the number 102. Both lists must therefore be built from the installments in
    // one order.
    db::execLater(
        c,
        S("UPDATE receber r SET boleto_referencia = :pBol, nosso_numero = u.nosso, gerar_boleto = 'S' "
          "FROM unnest(CAST(:pRec AS bigint[]), CAST(:pNosso AS bigint[])) AS u(lancamento, nosso) "
          "WHERE r.lancamento = u.lancamento"),
        {{S("pBol"), b.lancamento},
         {S("pRec"), ListaReceber(parcelas)},
         {S("pNosso"), QString(u'{' + numeros.join(u',') + u'}')}});
}

namespace {

void LeBoletoVenda(TContextoLancamento& k, boleto::Componente& componente, const QString& pastaLogos) {
    std::optional<TBoletoVenda> linha =
        GravaBoleto(k.c, k.tabelas.sql(TabelaVenda::Boleto), k.tabelas.sql(TabelaVenda::Vendas3), k.numero,
                    k.codigoCliente, k.hoje, k.venda.empresaBoleto);
    // k.boletos stays empty when the sale asks for no boleto, and the later steps take that as the
    // sign to do nothing for boletos.
    if (!linha)
        return;
    auto b = std::make_shared<TBoletosLancamento>();
    b->linha = std::move(*linha);
    // The component is borrowed, so it has to outlive the context's use of it.
    b->componente = &componente;
    b->pastaLogos = pastaLogos;
    PreparaComponente(k.c, componente, b->linha, pastaLogos);
    // Stored last, so a bank or layout refused by PreparaComponente leaves the context without
    // boletos.
    k.boletos = std::move(b);
}

// The boleto row sent ahead, read now.
void BoletoLido(TContextoLancamento& k) {
    // The pending read is taken out before it runs, so it runs once even though several steps ask
    // for it, and does not run again if it throws.
    if (auto ler = std::exchange(k.boletosPorLer, {}))
        ler(k);
}

} // namespace

void GravaBoletoVenda(TContextoLancamento& k, boleto::Componente& componente, const QString& pastaLogos) {
    if (!db::pipelined(k.c)) {
        LeBoletoVenda(k, componente, pastaLogos);
        return;
    }
    // The row goes now and is read with the next answer waited for: what it gives is needed only
    // once the installments are written.
    db::sendAhead(k.c, InsereBoletoVenda(k));
    // The component is captured by reference and must still exist when the row is read; the folder
    // is copied.
    k.boletosPorLer = [&componente, pastaLogos](TContextoLancamento& x) {
        LeBoletoVenda(x, componente, pastaLogos);
    };
}

void AnotaParcelaBoleto(TContextoLancamento& k, const TParcelaBoleto& p) {
    // The row has to be read before the test, since until then k.boletos is empty even for a sale
    // that asks for boletos.
    BoletoLido(k);
    // The order of the calls becomes the order of the nosso números.
    if (k.boletos)
        k.boletos->parcelas.push_back(p);
}

void NumeraBoletosVenda(TContextoLancamento& k) {
    // Reads the row even if no installment was noted, so that its answer does not stay pending and
    // a missing configuration still stops the sale.
    BoletoLido(k);
    if (!k.boletos || !db::pipelined(k.c) || k.boletos->parcelas.empty()) {
        // The protocol goes out on this path whether or not there are boletos; the titles come
        // after it.
        EnviaProtocolo(k);
        if (k.boletos)
            EmiteTitulos(k.c, k.boletos->linha, k.boletos->parcelas, *k.boletos->componente, Clock::now());
        return;
    }
    // The lock statement is sent apart from the numbering: under PostgreSQL's default isolation
    // the next statement sees what was committed while this one waited for the lock. Its condition
    // skips the lock when the account already has a counter, as the row lock of the increment is
    // then enough.
    const TBoletosLancamento& b = *k.boletos;
    // In an order's pipeline, under the day's protocol lock and with the commit: the counter row is
    // held for the server's work alone. The titles follow the commit (TitulosLidos).
    db::execLater(k.c,
                  S(kTravaNovoContador) + S(" WHERE NOT EXISTS (SELECT 1 FROM nosso_numero WHERE ") +
                      S(kChaveContador) + u')',
                  ChaveContador(b.linha.conta, int(b.parcelas.size())).mid(0, 5));
    // With the protocol still to be sent, both go in one statement. Otherwise the numbering goes
    // alone and is remembered, because TitulosLidos takes its answer by that same statement.
    if (k.protocoloPorEnviar) {
        // With the protocol, in the statement that writes it on the receivables.
        EnviaProtocolo(k, NumerosComProtocolo(b.linha, b.parcelas));
        return;
    }
    k.nossoNumeroPorLer = NumerosNoServidor(b.linha, b.parcelas);
    db::sendAhead(k.c, k.nossoNumeroPorLer);
}

void TitulosLidos(TContextoLancamento& k) {
    // The counter arrives in one of two ways: already read into nossoNumeroLido, or waiting as the
    // answer to the statement kept in nossoNumeroPorLer. Both are emptied as they are taken, so a
    // second call creates no titles twice.
    std::optional<qint64> seq = std::exchange(k.nossoNumeroLido, std::nullopt);
    if (const db::Read numeros = std::exchange(k.nossoNumeroPorLer, {});
        !numeros.first.isEmpty() && k.boletos) {
        const std::optional<db::Result> r = db::takeSentAhead(k.c, numeros);
        // The numbers are expected on the receivables by now; going on without them would leave
        // the sale with no titles and no notice, so a missing answer is an error.
        if (!r || r->rows() == 0)
            throw Failure(S("Os nossos números dos boletos da venda não foram lidos."));
        seq = r->integer(0, 0);
    }
    if (!seq || !k.boletos)
        return;
    const TBoletosLancamento& b = *k.boletos;
    // The first number is worked back from the counter: 103 with 3 installments gives 101, the
    // number the server wrote on the first receivable.
    CriaTitulos(b.linha, b.parcelas, *seq - qint64(b.parcelas.size()) + 1, *b.componente, Clock::now());
}

} // namespace tulvar::pos
