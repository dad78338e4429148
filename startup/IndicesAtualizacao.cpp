#include "startup/IndicesAtualizacao.h"

#include "platform/db/SessionMemo.h"

#include <QStringList>

#include <initializer_list>

namespace tulvar::startup {

void GaranteIndicesProdutos(db::Connection& conexao) {
    // Only the missing ones: even an existing index's CREATE would wait for other stations' writes.
    static const struct {
        const char* nome;
        const char* coluna;
    } indices[] = {{"produtos_nome_pesquisa", "nome"},
                   // the lookup's page in name order, read from the index and stopped at the page
                   {"produtos_nome_ordem", "nome"},
                   {"produtos_codigo_ean_pesquisa", "codigo_ean"},
                   {"produtos_referencia1_pesquisa", "referencia1"},
                   {"produtos_referencia2_pesquisa", "referencia2"},
                   {"produtos_referencia3_pesquisa", "referencia3"},
                   {"produtos_referencia4_pesquisa", "referencia4"}};
    const db::Result existentes =
        conexao.exec(QStringLiteral("select indexname from pg_indexes where tablename = 'produtos'"));
    QStringList ja;
    for (int r = 0; r < existentes.rows(); ++r)
        ja << existentes.text(r, 0);
    const db::Result colunas =
        conexao.exec(QStringLiteral("select column_name from information_schema.columns where table_name = "
                                    "'produtos' and table_schema = current_schema()"));
    QStringList tem;
    for (int r = 0; r < colunas.rows(); ++r)
        tem << colunas.text(r, 0);
    for (const auto& i : indices) {
        const QString nome = QString::fromLatin1(i.nome), coluna = QString::fromLatin1(i.coluna);
        if (ja.contains(nome) || !tem.contains(coluna))
            continue;
        // The pattern class serves LIKE 'ABC%' under any collation of the database; the order
        // index serves ORDER BY, which the pattern class cannot.
        const bool ordem = nome.endsWith(QStringLiteral("_ordem"));
        conexao.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ") + db::identifier(nome) +
                     QStringLiteral(" ON produtos (") + db::identifier(coluna) +
                     (ordem ? QStringLiteral(")") : QStringLiteral(" varchar_pattern_ops)")));
        // What the session worked out about the register's indexes (the lookup's page reads by
        // its order index only where it knows of one) is asked again.
        db::forgetSessionMemo(conexao);
    }
}

namespace {

struct Indice {
    const char* nome;
    const char* tabela;
    const char* colunas;
};

void criaFaltando(db::Connection& c, std::initializer_list<Indice> indices) {
    // Only the missing ones: even an existing index's CREATE would wait for other stations' writes.
    const db::Result r =
        c.exec(QStringLiteral("select indexname from pg_indexes where schemaname = current_schema()"));
    QStringList ja;
    for (int i = 0; i < r.rows(); ++i)
        ja << r.text(i, 0);
    for (const Indice& i : indices)
        if (!ja.contains(QLatin1String(i.nome)))
            c.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                       .arg(QLatin1String(i.nome), QLatin1String(i.tabela), QLatin1String(i.colunas)));
}

// Those whose table has no index starting with exactly these columns, whatever its name.
void criaSemIndiceNasColunas(db::Connection& c, std::initializer_list<Indice> indices) {
    for (const Indice& i : indices) {
        const db::Result r =
            c.exec(QStringLiteral(
                       "select 1 from pg_index x join pg_class t on t.oid = x.indrelid join pg_attribute a "
                       "on a.attrelid = t.oid and a.attnum = x.indkey[0] where t.relname = :pTabela and "
                       "t.relnamespace = cast(current_schema() as regnamespace) and a.attname = :pColuna"),
                   {{QStringLiteral("pTabela"), QString::fromLatin1(i.tabela)},
                    {QStringLiteral("pColuna"), QString::fromLatin1(i.colunas)}});
        if (r.isEmpty())
            criaFaltando(c, {i});
    }
}

} // namespace

void GaranteIndicesClientes(db::Connection& c) {
    criaFaltando(c, {{"clientes_nome_pesquisa", "clientes", "nome varchar_pattern_ops"},
                     {"clientes_nome_ordem", "clientes", "nome"},
                     {"fornecedores_nome_ordem", "fornecedores", "nome"},
                     {"clientes_cpf_pesquisa", "clientes", "cpf varchar_pattern_ops"},
                     {"clientes_cnpj_pesquisa", "clientes", "cnpj varchar_pattern_ops"},
                     {"receber_cliente_recebimento", "receber",
                      "codigo_cliente, data_recebimento) INCLUDE (vencimento, valor_recebido, recebido"},
                     // the settlement's search of an open account by document or by a sale's protocol
                     {"receber_documento", "receber", "documento"},
                     {"receber_numero_protocolo", "receber", "numero_protocolo"}});
}

void GaranteIndicesCaixa(db::Connection& c) {
    criaFaltando(c, {{"caimov1_estacao_data", "caimov1", "estacao, data"},
                     {"caimov1_numero", "caimov1", "numero"},
                     {"vendas1_estacao_emissao", "vendas1", "estacao, emissao"},
                     {"vendas2_estacao_devolucao", "vendas2", "estacao, data_devolucao"},
                     {"vendas4_vencimento", "vendas4", "vencimento"},
                     {"vendas5_vencimento", "vendas5", "vencimento"},
                     {"caimov4_vencimento", "caimov4", "vencimento"},
                     {"caimov5_vencimento", "caimov5", "vencimento"},
                     // the cash reports join movements, sales and their installments, cheques and settled
                     // receivables by their owner
                     {"caimov2_lancamento", "caimov2", "lancamento"},
                     {"vendas4_numero", "vendas4", "numero"},
                     {"vendas5_numero", "vendas5", "numero"},
                     {"caimov4_lancamento", "caimov4", "lancamento"},
                     {"caimov5_lancamento", "caimov5", "lancamento"}});
    // A sale's first received installment, read from the index alone: the full movement report asks
    // it of every sale of the period.
    criaFaltando(c,
                 {{"receber_documento_recebida", "receber", "documento, lancamento) WHERE (recebido = 'S'"}});
}

void GaranteIndicesVendas(db::Connection& c) {
    // The sales list: by period, by customer, the last CF-e, the lines of a sale and the product
    // search by the start of its name.
    criaFaltando(c, {{"vendas1_protocolo", "vendas1", "numero_protocolo"},
                     {"vendas1_emissao", "vendas1", "emissao"},
                     {"vendas1_codigo_cliente", "vendas1", "codigo_cliente"},
                     {"vendas1_numero_cfe", "vendas1", "numero_cfe"},
                     {"vendas2_numero", "vendas2", "numero"},
                     {"vendas2_nome_produto", "vendas2", "nome_produto varchar_pattern_ops"},
                     {"vendas6_numero", "vendas6", "numero"}});
    // The return of a sale's lines and its reversal: a sale's installment plan, the lines of a
    // voucher, a line's refund movement, a line's kit, size/colour and lot rows and what it took
    // from the installments.
    criaFaltando(c, {{"vendas3_numero", "vendas3", "numero"},
                     {"devolucao_parcelas_vendas2_pk", "devolucao_parcelas", "vendas2_pk"},
                     {"vendas2_codigo_credito_pdv", "vendas2", "codigo_credito_pdv"},
                     {"caimov1_numero_venda", "caimov1", "numero_venda, numero_venda_produto"},
                     {"vendas2_kit_vendas2_pk", "vendas2_kit", "vendas2_pk"},
                     {"vendas_grade_vendas2_pk", "vendas_grade", "vendas2_pk"},
                     {"vendas_lote_vendas2_pk", "vendas_lote", "vendas2_pk"}});
    // The later booking and the reversal of a booked sale read a sale's size/colour and lot rows,
    // its slips and the cash movements that settled it.
    criaFaltando(c, {{"vendas_grade_numero", "vendas_grade", "numero"},
                     {"vendas_lote_numero", "vendas_lote", "numero"},
                     {"boletos_numero_venda", "boletos", "numero_venda"},
                     {"caimov2_documento", "caimov2", "documento"},
                     {"caimov2_lanc_receber", "caimov2", "lanc_receber"}});
    // Every booking reads the components of its kit lines and the size/colour rows of its lines by
    // product: without these each booking reads the whole kit and size/colour tables.
    criaFaltando(c,
                 {{"produtos_kit_codigo_produto", "produtos_kit", "codigo_produto"},
                  {"produto_grade_produto", "produto_grade", "codigo_produto, codigo_tamanho, codigo_cor"}});
}

void GaranteIndicesEstoque(db::Connection& c) {
    criaFaltando(c, {{"produtos_estoque_produto_data", "produtos_estoque", "codigo_produto, data"},
                     {"produtos_estoque_data", "produtos_estoque", "data"},
                     {"entrad2_numero", "entrad2", "numero"},
                     {"entrad2_codigo_produto", "entrad2", "codigo_produto"},
                     {"entrad1_emissao", "entrad1", "emissao"},
                     {"entrad1_chave_nfe", "entrad1", "chave_nfe"},
                     {"produto_fornecedor_fornecedor_codigo", "produto_fornecedor",
                      "codigo_fornecedor, codigo_produto_fornecedor"},
                     // the product statement's and the reorder report's sales of one product, and
                     // the snapshot's dates
                     {"vendas2_codigo_produto", "vendas2", "codigo_produto"},
                     {"inventario_periodico_data", "inventario_periodico", "data"}});
    // The product listings read the NF-e of a period and their items; an installation may have
    // indexed these columns under names of its own.
    criaSemIndiceNasColunas(c, {{"nota1_emissao", "nota1", "emissao"}, {"nota2_numero", "nota2", "numero"}});
    // The consignment reports and the return read a consignment's lines and a customer's
    // consignments; the same may hold for these.
    criaSemIndiceNasColunas(c, {{"condicional2_numero", "condicional2", "numero"},
                                {"condicional1_codigo_cliente", "condicional1", "codigo_cliente"}});
}

void GaranteIndicesPagar(db::Connection& c) {
    // The bills window counts and lists the open installments due up to a day and in the next
    // days, and sums the day's cash sessions of years of them; the payables grid lists a
    // supplier's installments.
    criaFaltando(c, {{"pagar_pago_vencimento", "pagar", "pago, vencimento"},
                     {"receber_recebido_vencimento", "receber", "recebido, vencimento"},
                     {"pagar_codigo_fornecedor", "pagar", "codigo_fornecedor"},
                     {"caixa_data", "caixa", "data"}});
    // Every save of a bank entry looks for the account's cleared entries on and after its date and
    // for the last one before it, and recomputes the running balances in that order.
    criaFaltando(c, {{"lancamentos_banco_conta_baixa_data", "lancamentos_banco",
                      "codigo_conta, baixa, excluido, data, data_baixa"}});
    // The bank's return file finds each paid title's receivables by their nosso número.
    criaFaltando(c, {{"receber_nosso_numero", "receber", "nosso_numero"}});
    // The payables report reads the standing payments of a period and what each settled.
    criaFaltando(c, {{"pagamentos1_data_estornado", "pagamentos1", "data, estornado"},
                     {"pagamentos2_lancamento_lanc_pagar", "pagamentos2", "lancamento, lanc_pagar"}});
}

void GaranteIndicesFiscal(db::Connection& c) {
    // Every row the list of NF-e issued to the company adds is looked for by its key first. Not
    // unique: an older installation may hold a key twice; the check under the list's lock keeps
    // new ones out.
    criaSemIndiceNasColunas(c, {{"manifesto_destinatario_chave_nfe", "manifesto_destinatario", "chave_nfe"}});
}

void GaranteEspacoAtualizacoesVenda(db::Connection& c) {
    // Only the tables without a fill factor of their own: the change takes a lock that waits for
    // other stations' writes.
    const db::Result r = c.exec(
        QStringLiteral("select c.relname from pg_class c where c.relnamespace = cast(current_schema() as "
                       "regnamespace) and c.relkind = 'r' and c.relname = any(cast(:t as text[])) and not "
                       "exists (select 1 from unnest(c.reloptions) o where o like 'fillfactor=%')"),
        {{QStringLiteral("t"), QStringLiteral("{produtos,clientes,produto_grade,produto_lote}")}});
    for (int i = 0; i < r.rows(); ++i)
        c.exec(QStringLiteral("ALTER TABLE %1 SET (fillfactor = %2)")
                   .arg(db::identifier(r.text(i, 0)))
                   .arg(kOcupacaoPaginasVenda));
}

void GaranteEstatisticasPesquisa(db::Connection& c) {
    // With the default sample a short prefix matching thousands of names is estimated at about a
    // hundred rows, and the planner then reads and sorts every match instead of walking the name
    // index to the end of the page: the keystroke takes tens of times longer. A sample of 500 kept
    // the ordered scan for every two-character prefix of a million names over repeated analyses,
    // and plans a prefix search faster than one of 1,000, whose histogram every LIKE estimate walks.
    static const char* const colunas[][2] = {
        {"produtos", "nome"},        {"produtos", "codigo"},  {"produtos", "codigo_ean"},
        {"produtos", "referencia1"}, {"clientes", "nome"},    {"clientes", "codigo"},
        {"clientes", "cpf"},         {"clientes", "cnpj"},    {"fornecedores", "nome"},
        {"fornecedores", "codigo"},  {"fornecedores", "cnpj"}};
    QStringList tabelas, nomes;
    for (const auto& tc : colunas) {
        tabelas << QLatin1String(tc[0]);
        nomes << QLatin1String(tc[1]);
    }
    // Only the columns not yet at the target: the change takes a lock that waits for other
    // stations' long reads of the table.
    const db::Result r = c.exec(
        QStringLiteral("select c.relname, a.attname from unnest(cast(:t as text[]), cast(:n as text[])) "
                       "as w(tabela, coluna) join pg_class c on c.relname = w.tabela and c.relnamespace = "
                       "cast(current_schema() as regnamespace) join pg_attribute a on a.attrelid = c.oid "
                       "and a.attname = w.coluna and not a.attisdropped where a.attstattarget <> :alvo"),
        {{QStringLiteral("t"), QStringLiteral("{%1}").arg(tabelas.join(u','))},
         {QStringLiteral("n"), QStringLiteral("{%1}").arg(nomes.join(u','))},
         {QStringLiteral("alvo"), kAlvoEstatisticasPesquisa}});
    for (int i = 0; i < r.rows(); ++i)
        c.exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET STATISTICS %3")
                   .arg(db::identifier(r.text(i, 0)), db::identifier(r.text(i, 1)))
                   .arg(kAlvoEstatisticasPesquisa));
}

} // namespace tulvar::startup
