// The catalogue of base tables: each table with the columns it had before the schema upgrade,
// in their order. Types follow the house conventions where a table's own description gives none: money
// NUMERIC(14,2); cost, price and stock NUMERIC(14,3); sale quantities NUMERIC(10,4), sale unit
// prices NUMERIC(14,5); rates NUMERIC(6,2); product codes BIGINT, other codes INTEGER; "S"/"N"
// flags and code letters VARCHAR(1); a name beside a code as wide as the neighbouring tables
// have it. Such choices are marked "inferred" beside the column.
//
// Never add here a column that the upgrade adds (it would find it present and skip it, so an
// installed database and a new one would end up apart), nor one the upgrade drops, nor a foreign
// key into an upgrade table (it does not exist yet when this runs).

#include "startup/BaseSchema.h"

const std::vector<TabelaBase>& TabelasBase() {
    static const std::vector<TabelaBase> tabelas = {
        // Tax-rate codes of the fiscal printer; produtos.aliquota and the sale lines hold the code.
        // Unique by the constraint named aliquotas_aliquota_key, which the rate register recognises in a
        // duplicate-key error; deliberately not a primary key. No foreign key from vendas2.aliquota (the
        // upgrade drops it where an old database has it).
        {"aliquotas",
         {
             // "text, at most 2 characters as typed, upper case, unique"; NOT NULL inferred (a blank code is
             // refused)
             {"aliquota", "VARCHAR(2) NOT NULL CONSTRAINT aliquotas_aliquota_key UNIQUE"},
             {"descricao", "VARCHAR(30)"},
         }},
        // Named only by the type step, which skips it when missing; nothing else reads or writes it.
        {"atualizabd",
         {
             {"campoalterado", "VARCHAR(10485760)"},
         }},
        // Bank relationships (account, agency, beneficiary) for boletos; not the bank-accounts table contas.
        // No type is given for any column: inferred from the same-named columns of contas.
        {"banco",
         {
             // inferred
             {"codigo", "SERIAL PRIMARY KEY"},
             // inferred (contas.nome_banco VARCHAR(40)); bank name from a list or typed, upper case
             {"nome", "VARCHAR(40)"},
             // inferred (contas.n_conta VARCHAR(15))
             {"numero_conta", "VARCHAR(15)"},
             // inferred (contas.digito_conta CHAR(1))
             {"digito_conta", "CHAR(1)"},
             // inferred (contas.numero_agencia)
             {"numero_agencia", "VARCHAR(10)"},
             // inferred
             {"digito_agencia", "CHAR(1)"},
             // inferred: beneficiary name, as boletos.cedente_nome
             {"cedente", "VARCHAR(100)"},
             // inferred (contas.codigo_cedente)
             {"codigo_cedente", "VARCHAR(20)"},
             // inferred (contas.codigo_convenio)
             {"codigo_convenio", "VARCHAR(20)"},
             // inferred (contas.pessoa); 'F' or 'J'
             {"pessoa", "VARCHAR(1) DEFAULT 'F'"},
             // inferred; stored with its punctuation
             {"cpf_cnpj", "VARCHAR(20)"},
             // inferred (contas.codigo_estado); a code of cidades
             {"codigo_estado", "INTEGER"},
             // inferred; copied at saving
             {"nome_estado", "VARCHAR(2)"},
             // inferred as contas.codigo_cidade, although cidades.codigo_cidade is VARCHAR(7)
             {"codigo_cidade", "INTEGER"},
             // inferred (contas.nome_cidade)
             {"nome_cidade", "VARCHAR(30)"},
             // inferred (contas.mensagem_local_pagamento)
             {"mensagem_local_pagamento", "VARCHAR(250)"},
         }},
        // Cash movements: one row per receipt (R), withdrawal (G), supply (U), refund (D) or advance (A) of a
        // station's cash session.
        // lancamento_pagamento refers to pagamentos1, a table the upgrade creates: the upgrade adds it.
        {"caimov1",
         {
             {"lancamento", "SERIAL PRIMARY KEY"},
             {"numero", "INTEGER"},
             {"data", "DATE"},
             {"operacao", "VARCHAR(1)"},
             {"codigo_cliente", "INTEGER"},
             {"nome_cliente", "VARCHAR(100)"},
             {"codigo_despesa", "INTEGER"},
             // width not given; the withdrawal screen shows 45, bill payments copy names of up to 60
             // (pagamentos1.nome_despesa) — widest: inferred VARCHAR(60)
             {"nome_despesa", "VARCHAR(60)"},
             {"codigo_receita", "INTEGER"},
             // width not given; inferred as receitas.nome
             {"nome_receita", "VARCHAR(45)"},
             {"dinheiro", "NUMERIC(14,2)"},
             {"cheque_bom", "NUMERIC(14,2)"},
             {"cheque_pre", "NUMERIC(14,2)"},
             {"cartao", "NUMERIC(14,2)"},
             {"ticket", "NUMERIC(14,2)"},
             {"outros", "NUMERIC(14,2)"},
             {"total", "NUMERIC(14,2)"},
             {"troco", "NUMERIC(14,2)"},
             {"desconto", "NUMERIC(14,2)"},
             {"juros", "NUMERIC(14,2)"},
             {"juro_recebimento", "NUMERIC(14,2)"},
             {"total_sem_juros", "NUMERIC(14,2)"},
             {"estornado", "VARCHAR(1) DEFAULT 'N'"},
         }},
        // Installments settled by a receipt: one row per receber (or pagar) installment settled in full or in
        // part by a caimov1 movement.
        {"caimov2",
         {
             // inferred: the settlement reads the lines in pk order
             {"pk", "SERIAL PRIMARY KEY"},
             // the receipt (caimov1.lancamento); type inferred
             {"lancamento", "INTEGER"},
             // cash session; type inferred
             {"numero", "INTEGER"},
             // type inferred
             {"data", "DATE"},
             // 'R' (receipt), 'G' (bill payment); inferred
             {"operacao", "VARCHAR(1)"},
             // receber.documento_vendas of the installment; inferred
             {"documento", "INTEGER"},
             {"abc", "VARCHAR(6)"},
             // the installment (receber.lancamento); inferred
             {"lanc_receber", "INTEGER"},
             {"valor", "NUMERIC(14,2)"},
             {"valor_rec_parc", "NUMERIC(14,2)"},
             // the station's partial-payment mode 'A'/'N'; inferred
             {"tipo_rec_parc", "VARCHAR(1)"},
             {"tmp_valor", "NUMERIC(14,2)"},
             // integer marker set by the settlement booking; inferred
             {"flag", "INTEGER"},
         }},
        // Post-dated cheques registered by a receipt: links a caimov1 receipt to the cheques_pre row it
        // created.
        // No type is given for any column: all inferred from what the settlement copies from cheques_pre.
        {"caimov3",
         {
             {"lancamento", "INTEGER"},
             {"numero", "INTEGER"},
             {"data", "DATE"},
             {"titular", "VARCHAR(45)"},
             {"cpf_cnpj", "VARCHAR(20)"},
             {"banco", "INTEGER"},
             {"agencia", "INTEGER"},
             {"conta", "BIGINT"},
             {"cheque", "BIGINT"},
             {"valor", "NUMERIC(14,2)"},
             {"data_pre", "DATE"},
             {"lanc_cheque", "INTEGER"},
         }},
        // Cash sessions: one row per station, business date and shift.
        // numero, data and the seven opening columns come first: the closing keeps the first nine columns
        // when it resets the totals.
        {"caixa",
         {
             {"numero", "SERIAL PRIMARY KEY"},
             {"data", "DATE"},
             {"abertura_dinheiro", "NUMERIC(14,2)"},
             {"abertura_cheque_bom", "NUMERIC(14,2)"},
             {"abertura_cheque_pre", "NUMERIC(14,2)"},
             {"abertura_cartao", "NUMERIC(14,2)"},
             {"abertura_ticket", "NUMERIC(14,2)"},
             {"abertura_outros", "NUMERIC(14,2)"},
             {"abertura_total", "NUMERIC(14,2)"},
             {"fechado", "VARCHAR(1)"},
             {"dinheiro", "NUMERIC(14,2)"},
             {"cheque_bom", "NUMERIC(14,2)"},
             {"cheque_pre", "NUMERIC(14,2)"},
             {"cartao", "NUMERIC(14,2)"},
             {"ticket", "NUMERIC(14,2)"},
             {"outros", "NUMERIC(14,2)"},
             {"troco", "NUMERIC(14,2)"},
             {"suprim_dinheiro", "NUMERIC(14,2)"},
             {"suprim_cheque_bom", "NUMERIC(14,2)"},
             {"suprim_cheque_pre", "NUMERIC(14,2)"},
             {"suprim_cartao", "NUMERIC(14,2)"},
             {"suprim_ticket", "NUMERIC(14,2)"},
             {"suprim_outros", "NUMERIC(14,2)"},
             {"suprim_total", "NUMERIC(14,2)"},
             {"sangria_dinheiro", "NUMERIC(14,2)"},
             {"sangria_cheque_bom", "NUMERIC(14,2)"},
             {"sangria_cheque_pre", "NUMERIC(14,2)"},
             {"sangria_cartao", "NUMERIC(14,2)"},
             {"sangria_ticket", "NUMERIC(14,2)"},
             {"sangria_outros", "NUMERIC(14,2)"},
             {"sangria_total", "NUMERIC(14,2)"},
             {"receb_dinheiro", "NUMERIC(14,2)"},
             {"receb_cheque_bom", "NUMERIC(14,2)"},
             {"receb_cheque_pre", "NUMERIC(14,2)"},
             {"receb_cartao", "NUMERIC(14,2)"},
             {"receb_ticket", "NUMERIC(14,2)"},
             {"receb_outros", "NUMERIC(14,2)"},
             {"receb_troco", "NUMERIC(14,2)"},
             {"receb_total", "NUMERIC(14,2)"},
             {"venda_dinheiro", "NUMERIC(14,2)"},
             {"venda_cheque_bom", "NUMERIC(14,2)"},
             {"venda_cheque_pre", "NUMERIC(14,2)"},
             {"venda_cartao", "NUMERIC(14,2)"},
             {"venda_ticket", "NUMERIC(14,2)"},
             {"venda_outros", "NUMERIC(14,2)"},
             {"venda_troco", "NUMERIC(14,2)"},
             {"venda_total", "NUMERIC(14,2)"},
             {"fechamento", "NUMERIC(14,2)"},
         }},
        // Post-dated cheques received in account settlements.
        // The settlement works on an empty copy of this table, so every column here appears there too.
        {"cheques_pre",
         {
             {"lancamento", "SERIAL PRIMARY KEY"},
             // set to the settlement day by the booking; type inferred
             {"emissao", "DATE"},
             // upper case, at most 45 in the entry: width inferred
             {"titular", "VARCHAR(45)"},
             // at most 20 in the entry: width inferred
             {"cpf_cnpj", "VARCHAR(20)"},
             {"banco", "INTEGER"},
             {"agencia", "INTEGER"},
             {"conta", "BIGINT"},
             {"cheque", "BIGINT"},
             {"valor", "NUMERIC(14,2)"},
             {"data_pre", "DATE"},
             // 'N' when booked; type inferred
             {"baixado", "VARCHAR(1) DEFAULT 'N'"},
         }},
        // Customer register.
        // Holds the columns the fixed-revenue view reads (the upgrade re-creates that view over them).
        {"clientes",
         {
             {"codigo", "SERIAL PRIMARY KEY"},
             {"nome", "VARCHAR(100)"},
             {"pessoa", "VARCHAR(1)"},
             {"sexo", "VARCHAR(1)"},
             {"nascimento", "DATE"},
             {"cpf", "VARCHAR(14)"},
             {"cnpj", "VARCHAR(18)"},
             {"rg", "VARCHAR(12)"},
             {"ie", "VARCHAR(20)"},
             {"ip", "VARCHAR(20)"},
             {"endereco", "VARCHAR(100)"},
             {"numero", "VARCHAR(10)"},
             {"complemento", "VARCHAR(100)"},
             {"bairro", "VARCHAR(25)"},
             {"cep", "VARCHAR(9)"},
             {"codigo_estado", "INTEGER"},
             {"nome_estado", "VARCHAR(2)"},
             {"codigo_cidade", "VARCHAR(7)"},
             {"nome_cidade", "VARCHAR(100)"},
             {"tempo_residencia", "VARCHAR(4)"},
             // an amount: exact, although older installations may hold it as a float
             {"aluguel", "NUMERIC(14,2)"},
             {"telefone", "VARCHAR(15)"},
             {"nome_empresa", "VARCHAR(45)"},
             {"endereco_empresa", "VARCHAR(45)"},
             {"telefone_empresa", "VARCHAR(15)"},
             {"tempo_empresa", "VARCHAR(4)"},
             {"cargo", "VARCHAR(25)"},
             // an amount: exact, although older installations may hold it as a float
             {"salario", "NUMERIC(14,2)"},
             {"nome_empresa_ant", "VARCHAR(45)"},
             {"telefone_empresa_ant", "VARCHAR(15)"},
             {"tempo_empresa_ant", "VARCHAR(4)"},
             {"nome_conjuge", "VARCHAR(45)"},
             {"nascimento_conjuge", "DATE"},
             {"nome_empresa_conj", "VARCHAR(45)"},
             {"telefone_empresa_conj", "VARCHAR(15)"},
             {"tempo_empresa_conj", "VARCHAR(4)"},
             {"endereco_empresa_conj", "VARCHAR(45)"},
             {"cargo_conj", "VARCHAR(25)"},
             // an amount: exact, although older installations may hold it as a float
             {"salario_conj", "NUMERIC(14,2)"},
             {"filiacao1", "VARCHAR(45)"},
             {"filiacao2", "VARCHAR(45)"},
             {"nome_dependente1", "VARCHAR(45)"},
             {"nome_dependente2", "VARCHAR(45)"},
             {"nome_dependente3", "VARCHAR(45)"},
             {"nome_dependente4", "VARCHAR(45)"},
             {"nascimento_dependente1", "DATE"},
             {"nascimento_dependente2", "DATE"},
             {"nascimento_dependente3", "DATE"},
             {"nascimento_dependente4", "DATE"},
             {"sexo_dependente1", "VARCHAR(1)"},
             {"sexo_dependente2", "VARCHAR(1)"},
             {"sexo_dependente3", "VARCHAR(1)"},
             {"sexo_dependente4", "VARCHAR(1)"},
             {"referencia_pessoal1", "VARCHAR(45)"},
             {"referencia_pessoal2", "VARCHAR(45)"},
             {"referencia_pessoal3", "VARCHAR(45)"},
             {"referencia_pessoal4", "VARCHAR(45)"},
             {"referencia_comercial1", "VARCHAR(45)"},
             {"referencia_comercial2", "VARCHAR(45)"},
             {"referencia_comercial3", "VARCHAR(45)"},
             {"referencia_comercial4", "VARCHAR(45)"},
             {"avalista", "VARCHAR(45)"},
             {"avalista1", "VARCHAR(45)"},
             {"autoriza1", "VARCHAR(45)"},
             {"autoriza2", "VARCHAR(45)"},
             {"obs", "VARCHAR(255)"},
             {"obs1", "VARCHAR(45)"},
             {"obs2", "VARCHAR(45)"},
             {"obs3", "VARCHAR(45)"},
             {"obs4", "VARCHAR(45)"},
             {"receber", "VARCHAR(50)"},
             // an amount: exact, although older installations may hold it as a float
             {"limite", "NUMERIC(14,2)"},
             {"data", "DATE"},
             {"situacao", "VARCHAR(15)"},
             {"informacao", "VARCHAR(15)"},
             {"gerente", "VARCHAR(15)"},
             {"credito", "VARCHAR(1)"},
             {"spc", "VARCHAR(1)"},
             {"auto", "VARCHAR(1)"},
             {"codigo_vendedor", "INTEGER"},
             {"nome_vendedor", "VARCHAR(45)"},
             {"ultima_compra", "DATE"},
             {"ultimo_pagto", "DATE"},
         }},
        // Consignment header (goods taken on approval, or on loan).
        // No codigo_produto: the sale screen's sub-select on this table means the outer condicional2 row's
        // codigo_produto, and a column of that name here would make it match nothing.
        {"condicional1",
         {
             {"numero", "SERIAL PRIMARY KEY"},
             {"emissao", "DATE"},
             {"codigo_cliente", "INTEGER"},
             {"nome_cliente", "VARCHAR(100)"},
             {"codigo_vendedor", "INTEGER"},
             // text of unstated width: inferred as vendedores.nome
             {"nome_vendedor", "VARCHAR(45)"},
             {"total", "NUMERIC(14,2)"},
             {"lancado", "VARCHAR(1)"},
             // text of unstated width: inferred as the user-name columns elsewhere (VARCHAR(30))
             {"nome_usuario", "VARCHAR(30)"},
             {"venda", "VARCHAR(1)"},
             {"numero_venda", "INTEGER"},
         }},
        // Consignment lines.
        {"condicional2",
         {
             {"pk", "SERIAL PRIMARY KEY"},
             {"numero", "INTEGER"},
             {"codigo_produto", "BIGINT"},
             {"nome_produto", "VARCHAR(100)"},
             {"un", "VARCHAR(3)"},
             {"valor_un", "NUMERIC(14,2)"},
             // quantity of unstated precision, typed with at most 2 decimals: inferred as a sale quantity
             {"qtd", "NUMERIC(10,4)"},
             {"valor_total", "NUMERIC(14,2)"},
             {"custo_un", "NUMERIC(14,2)"},
             {"aliquota", "VARCHAR(2)"},
             {"devolvido", "VARCHAR(1)"},
             // 'numeric, NULL counts as 0'; inferred as qtd
             {"qtd_devolvida", "NUMERIC(10,4)"},
             {"data_devolucao", "DATE"},
         }},
        // Expense categories (of withdrawals, payables, bill payments, bank entries, fixed expenses, purchase
        // entries).
        // Only the key: the upgrade adds nome.
        {"despesas",
         {
             {"codigo", "SERIAL PRIMARY KEY"},
         }},
        // Purchase entry header (goods received from a supplier, typed or read from an NF-e XML).
        {"entrad1",
         {
             {"numero", "SERIAL PRIMARY KEY"},
             {"emissao", "DATE"},
             {"documento", "INTEGER"},
             {"tipo", "VARCHAR(1)"},
             {"codigo_fornecedor", "INTEGER"},
             // text of unstated width: inferred (copies fornecedores.nome of 45; pagamentos1.nome_fornecedor
             // is 60)
             {"nome_fornecedor", "VARCHAR(60)"},
             {"sub_total", "NUMERIC(14,2)"},
             {"desconto", "NUMERIC(14,2)"},
             {"total", "NUMERIC(14,2)"},
             {"dinheiro", "NUMERIC(14,2)"},
             {"cheque_bom", "NUMERIC(14,2)"},
             {"cheque_pre", "NUMERIC(14,2)"},
             {"cartao", "NUMERIC(14,2)"},
             {"ticket", "NUMERIC(14,2)"},
             {"outros", "NUMERIC(14,2)"},
             {"troco", "NUMERIC(14,2)"},
             // the payment plan's description: inferred as parcelas.descricao
             {"descricao", "VARCHAR(250)"},
             {"lancado", "VARCHAR(1)"},
             // text of unstated width: inferred
             {"nome_usuario", "VARCHAR(30)"},
             {"pagar", "INTEGER"},
         }},
        // Purchase entry item lines.
        // Nearly every column is the upgrade's; it also brings nome_produto to VARCHAR(100).
        {"entrad2",
         {
             {"pk", "SERIAL PRIMARY KEY"},
             {"numero", "INTEGER"},
             // product code; type inferred as produtos.codigo
             {"codigo_produto", "BIGINT"},
             {"nome_produto", "VARCHAR(10485760)"},
             {"un", "VARCHAR(3)"},
             // type not given; inferred (stock convention NUMERIC(14,3))
             {"qtd", "NUMERIC(14,3)"},
             {"custo_un", "NUMERIC(14,5)"},
             // type not given; inferred money
             {"custo_total", "NUMERIC(14,2)"},
             // not added by the upgrade; type inferred money
             {"valor_ipi", "NUMERIC(14,2)"},
         }},
        // Installments of a credit purchase entry.
        {"entrad3",
         {
             // inferred SERIAL
             {"pk", "SERIAL PRIMARY KEY"},
             // the entry; inferred
             {"numero", "INTEGER"},
             // inferred
             {"vencimento", "DATE"},
             {"valor", "NUMERIC(14,2)"},
             {"pagar", "INTEGER"},
         }},
        // Supplier register.
        {"fornecedores",
         {
             {"codigo", "SERIAL PRIMARY KEY"},
             // mask of 18 characters; inferred
             {"cnpj", "VARCHAR(18)"},
             // inferred from width 20
             {"inscricao", "VARCHAR(20)"},
             // 'Razão Social', 45 (control width; type inferred); copies elsewhere are 60
             // (pagamentos1.nome_fornecedor)
             {"nome", "VARCHAR(45)"},
             // inferred
             {"nome_fantasia", "VARCHAR(45)"},
             // inferred
             {"endereco", "VARCHAR(45)"},
             // inferred
             {"bairro", "VARCHAR(25)"},
             // inferred
             {"cidade", "VARCHAR(25)"},
             // inferred
             {"estado", "VARCHAR(2)"},
             // mask 99999-999; inferred
             {"cep", "VARCHAR(9)"},
             // mask (99) 9999-9999; inferred
             {"telefone", "VARCHAR(15)"},
             // inferred
             {"fax", "VARCHAR(15)"},
             // inferred
             {"nome_contato", "VARCHAR(45)"},
             // inferred
             {"obs", "VARCHAR(60)"},
             // inferred; lower case
             {"email", "VARCHAR(60)"},
         }},
        // Payables: one row per installment owed to a supplier or for an expense.
        // id_despesafixa refers to despesasfixas, a table the upgrade creates: the upgrade adds it.
        {"pagar",
         {
             {"lancamento", "SERIAL PRIMARY KEY"},
             {"codigo_fornecedor", "INTEGER"},
             // text of unstated width: inferred as pagamentos1.nome_fornecedor
             {"nome_fornecedor", "VARCHAR(60)"},
             {"documento", "INTEGER"},
             {"abc", "VARCHAR(1)"},
             {"emissao", "DATE"},
             {"vencimento", "DATE"},
             {"valor", "NUMERIC(14,2)"},
             {"pago", "VARCHAR(1)"},
             {"data_pagto", "DATE"},
             {"valor_pago", "NUMERIC(14,2)"},
             {"historico", "VARCHAR(60)"},
             {"codigo_despesa", "INTEGER"},
             // text of unstated width: inferred (copies entrad1.nome_despesa of 45 and
             // pagamentos1.nome_despesa of 60)
             {"nome_despesa", "VARCHAR(60)"},
         }},
        // Cash-register and settlement settings, one row per station.
        // The station is the key and the first column: copying station 1's settings to a new station
        // copies every column but the first. tipo_rec_parc gets its default from the upgrade.
        {"parametros_caixa",
         {
             {"estacao", "INTEGER PRIMARY KEY"},
             {"juros_mensal", "NUMERIC(14,2)"},
             {"dias_carencia", "INTEGER"},
             {"juros_multa", "NUMERIC(14,2)"},
             {"dias_carencia_multa", "INTEGER"},
             {"tipo_rec_parc", "VARCHAR(1)"},
             // the chosen printer item ('00 - Não Imprimir Recibo' …, up to 24 characters); first two
             // characters = printer code; width inferred
             {"impressora", "VARCHAR(40)"},
             {"porta", "VARCHAR(2)"},
             // printer name of the system: width inferred as the other printer-name columns
             {"outra_impressora", "VARCHAR(200)"},
             {"numero_linhas_pular", "INTEGER"},
             // receipt lines of 48 columns: width inferred as parametros_venda.mensagem3
             {"mensagem1", "VARCHAR(48)"},
             {"mensagem2", "VARCHAR(48)"},
             // 'Imprime Valor Com Juros' or 'Imprime Valor Nominal'; width inferred
             {"extrato", "VARCHAR(30)"},
             {"extrato_cliente", "VARCHAR(1)"},
             {"recibo", "VARCHAR(1)"},
             {"recibo_parcela", "VARCHAR(1)"},
             {"parcela_referente", "VARCHAR(1)"},
             {"gaveta", "VARCHAR(1)"},
             {"pergunta_cheque_pre", "VARCHAR(1)"},
             {"repete_cheque_pre", "VARCHAR(1)"},
         }},
        // Consignment settings (tab 'Condicional' of the movement settings editor), one row per station.
        // Keyed by the station, first column (see parametros_caixa).
        {"parametros_condicional",
         {
             {"estacao", "INTEGER PRIMARY KEY"},
             // 'N'/'S'; 'N' proposed when empty; type inferred
             {"bloquear_cliente", "VARCHAR(1)"},
             // 'N'/'S'; inferred
             {"exibir_status_debito", "VARCHAR(1)"},
             // 'N'/'S'; inferred
             {"permite_alterar_preco_un", "VARCHAR(1)"},
             // chosen item text '00 - …' to '04 - Generico'; inferred
             {"impressora", "VARCHAR(40)"},
             // 'LPT1', 'LPT2', 'COM1' … 'COM4', stored as shown; inferred
             {"porta", "VARCHAR(10)"},
             // Windows printer name; inferred
             {"outra_impressora", "VARCHAR(200)"},
             // free text; inferred
             {"mensagem1", "VARCHAR(48)"},
             {"mensagem2", "VARCHAR(48)"},
             // text box of 3 characters; inferred
             {"numero_linhas_pular", "INTEGER"},
         }},
        // General movement settings (tab 'Geral' of the movement settings editor), one row per station.
        // Keyed by the station, first column (see parametros_caixa).
        {"parametros_gerais_movimento",
         {
             {"estacao", "INTEGER PRIMARY KEY"},
             // overdue-debt limits of the four status pictures (money boxes, never empty); inferred money
             {"valor_debito_ate1", "NUMERIC(14,2)"},
             {"valor_debito_ate2", "NUMERIC(14,2)"},
             {"valor_debito_ate3", "NUMERIC(14,2)"},
             {"valor_debito_ate4", "NUMERIC(14,2)"},
             // 'A' round, 'T' truncate; inferred. A station's row is appended with its number only,
             // and with no mode the sale screens would never recompute a line total, so a new row
             // rounds until the settings screen says otherwise.
             {"modo_arredondamento", "VARCHAR(1) DEFAULT 'A'"},
         }},
        // Quote settings (tab 'Orçamentos'), one row per station.
        // Keyed by the station, first column (see parametros_caixa).
        {"parametros_orcamento",
         {
             {"estacao", "INTEGER PRIMARY KEY"},
             // 'S'/'N'; inferred
             {"exibir_status_debito", "VARCHAR(1)"},
             // 'S'/'N'/'B' (a check box and a radio group on one column); inferred
             {"bloquear_cliente", "VARCHAR(1)"},
             // 'S'/'N'; inferred
             {"permite_alterar_preco_un", "VARCHAR(1)"},
             // item text '00 - …' to '04 - Generico'; inferred
             {"impressora", "VARCHAR(40)"},
             // 'LPT1' … 'COM4'; inferred
             {"porta", "VARCHAR(10)"},
             // inferred
             {"outra_impressora", "VARCHAR(200)"},
             // inferred
             {"mensagem1", "VARCHAR(48)"},
             {"mensagem2", "VARCHAR(48)"},
             // at most 3 digits; inferred
             {"numero_linhas_pular", "INTEGER"},
             // whole number of days; copied into orcamentos1 SMALLINT; inferred
             {"qtd_dias_validade_precos", "INTEGER"},
         }},
        // Product-register and purchase-entry settings, one row per station.
        // Keyed by the station, first column (see parametros_caixa). No usa_tabela_preco: the upgrade
        // drops it (the flag now lives on each product).
        {"parametros_produtos",
         {
             {"estacao", "INTEGER PRIMARY KEY"},
             // '1' keep the price, '2' keep the margin (a new row gets '2'); compared with the text '2' —
             // inferred VARCHAR(1)
             {"ajustar_margem_valor", "VARCHAR(1)"},
         }},
        // Sale-entry and sale-printing settings (tab 'Venda'), one row per station.
        // Keyed by the station, first column (see parametros_caixa). No descricao_outros_venda: the
        // upgrade drops it. codigo_vendedor and codigo_cliente come with the upgrade.
        {"parametros_venda",
         {
             {"estacao", "INTEGER PRIMARY KEY"},
             // 'S'/'N'; inferred
             {"exibir_status_debito", "VARCHAR(1)"},
             // 'S'/'N'; inferred
             {"permite_alterar_preco_un", "VARCHAR(1)"},
             // 'S'/'N'; inferred
             {"aplicar_juros", "VARCHAR(1)"},
             {"ajustar_parcelas", "VARCHAR(1)"},
             {"arredondar_valor", "VARCHAR(1)"},
             // a parcelas.descricao; inferred width of that column
             {"parcelamento_padrao", "VARCHAR(250)"},
             // 'S' simple, 'C' compound; inferred
             {"tipo_juros", "VARCHAR(1)"},
             // whole number of days; inferred
             {"acima_prazo", "INTEGER"},
             // percentage; inferred (widest; parametros_pdv.valor_juros is NUMERIC(6,2))
             {"valor_juros", "NUMERIC(14,2)"},
             // stores the whole caption ('06 - Generica 40 Colunas' …); first two characters = printer code;
             // inferred
             {"impressora", "VARCHAR(40)"},
             {"outra_impressora", "VARCHAR(200)"},
             // saving stores the first two characters (font code '01'–'03'); the receipt printer takes it to
             // the printer library as a port — widest: inferred VARCHAR(10)
             {"porta", "VARCHAR(10)"},
             // 'S', 'N', 'B'; inferred
             {"bloquear_cliente", "VARCHAR(1)"},
             {"numero_linhas_pular", "INTEGER"},
             // free text; width inferred as mensagem3/mensagem4 (VARCHAR(48))
             {"mensagem1", "VARCHAR(48)"},
             {"mensagem2", "VARCHAR(48)"},
         }},
        // Installment plans: per plan, the day offsets (from the sale) of up to 36 installments.
        // Only the plan's description: the upgrade adds parc1 … parc36.
        {"parcelas",
         {
             // up to 250 characters, built by the screen ('ENT/ 30/ 60 DIAS'), unique: key inferred
             {"descricao", "VARCHAR(250) PRIMARY KEY"},
         }},
        // Product register (with the stock quantity).
        // grupo, subgrupo, codigo_grupo and codigo_subgrupo are created here although the upgrade would
        // add the last three: it links subgroups to products by these columns before it reaches the
        // product block, so a new database must have them already. un gets its default from the
        // upgrade. The code is typed or scanned, never drawn from a sequence.
        {"produtos",
         {
             {"codigo", "BIGINT NOT NULL PRIMARY KEY"},
             {"nome", "VARCHAR(100)"},
             {"un", "VARCHAR(3)"},
             {"custo", "NUMERIC(14,3)"},
             // margin %, given as a float: inferred as entrad2.ml and vendas2.ml
             {"ml", "NUMERIC(14,2)"},
             {"preco_vista", "NUMERIC(14,3)"},
             // credit surcharge %, given as a float: inferred NUMERIC(14,2)
             {"juros", "NUMERIC(14,2)"},
             {"preco_prazo", "NUMERIC(14,3)"},
             {"ultima_entrada", "DATE"},
             {"ultima_saida", "DATE"},
             {"codigo_fornecedor", "INTEGER"},
             {"nome_fornecedor", "VARCHAR(45)"},
             {"grupo", "VARCHAR(25)"},
             {"subgrupo", "VARCHAR(25)"},
             {"codigo_grupo", "INTEGER"},
             {"codigo_subgrupo", "INTEGER"},
             {"estoque", "NUMERIC(14,3)"},
             // reorder point, given as a float: inferred as stock
             {"ponto_pedido", "NUMERIC(14,3)"},
             {"aliquota", "VARCHAR(2)"},
         }},
        // Manual stock movements of products.
        {"produtos_extra",
         {
             {"lancamento", "SERIAL PRIMARY KEY"},
             // 'product code' (≤ 13 digits in the grid); type inferred as produtos.codigo
             {"codigo_produto", "BIGINT"},
             {"nome_produto", "VARCHAR(100)"},
             {"un", "VARCHAR(3)"},
             {"data", "DATE"},
             // quantity of unstated precision: inferred as stock
             {"qtd", "NUMERIC(14,3)"},
             // upper-case text: width inferred as produtos_estoque.motivo
             {"motivo", "VARCHAR(100)"},
             {"lancado", "CHAR(1)"},
             // text: width inferred
             {"nome_usuario", "VARCHAR(30)"},
         }},
        // Receivables: one row per installment owed by a customer (a cash sale also writes one, already
        // received).
        // id_receitafixa refers to receitasfixas, a table the upgrade creates: the upgrade adds it.
        {"receber",
         {
             {"lancamento", "SERIAL PRIMARY KEY"},
             {"codigo_cliente", "INTEGER"},
             {"nome_cliente", "VARCHAR(45)"},
             {"emissao", "DATE"},
             {"vencimento", "DATE"},
             {"documento", "INTEGER"},
             {"documento_vendas", "INTEGER"},
             {"abc", "VARCHAR(6)"},
             {"valor", "NUMERIC(14,2)"},
             {"valor_t_parc", "NUMERIC(14,2)"},
             {"recebido", "VARCHAR(1)"},
             {"data_recebimento", "DATE"},
             {"valor_recebido", "NUMERIC(14,2)"},
             {"dias_atraso", "INTEGER"},
             {"data_parc", "DATE"},
             {"valor_parc", "NUMERIC(14,2)"},
             {"historico", "VARCHAR(60)"},
             {"tmp_tiporec", "VARCHAR(1)"},
             {"tmp_dias", "INTEGER"},
             {"tmp_valor", "NUMERIC(14,2)"},
             {"tmp_juros", "NUMERIC(14,2)"},
             {"tmp_parcial", "NUMERIC(14,2)"},
             {"tmp_venc_parcial", "DATE"},
             // written by the boleto return file (valor minus the amount received, may be negative) but given
             // no type: inferred money
             {"juros", "NUMERIC(14,2)"},
         }},
        // Revenue categories (of cash supplies, caimov1.codigo_receita/nome_receita). Not the prescription
        // table RECEITA nor RECEITASFIXAS, which the upgrade creates.
        {"receitas",
         {
             {"codigo", "SERIAL PRIMARY KEY"},
             // upper case on the screen; type not given — inferred (the twin despesas.nome is VARCHAR(25);
             // the supply screen shows 45)
             {"nome", "VARCHAR(45)"},
         }},
        // Sale header: one row per sale (cash 'V' or credit 'P'), with its fiscal document (np 'C' coupon,
        // 'S' SAT CF-e, 'N' NFC-e, 'P' order).
        // The station's sale work table is an empty copy of this one. No obs nor valor_credito_gerado:
        // the upgrade drops them.
        {"vendas1",
         {
             {"numero", "SERIAL PRIMARY KEY"},
             {"emissao", "DATE"},
             // 'C', 'P', 'S', 'N'; inferred
             {"np", "VARCHAR(1)"},
             // 'V' cash, 'P' credit; inferred
             {"tipo", "VARCHAR(1)"},
             // 'S' once booked, 'N' stored or reversed; inferred
             {"lancado", "VARCHAR(1)"},
             {"documento", "INTEGER"},
             {"codigo_cliente", "INTEGER"},
             {"nome_cliente", "VARCHAR(100)"},
             {"codigo_vendedor", "INTEGER"},
             // inferred (vendedores.nome)
             {"nome_vendedor", "VARCHAR(45)"},
             // login of the user who started the sale; inferred
             {"nome_usuario", "VARCHAR(30)"},
             {"sub_total", "NUMERIC(14,2)"},
             {"desconto", "NUMERIC(14,2)"},
             {"total", "NUMERIC(14,2)"},
             // a percentage (service charge / commission rate); mesa1.comissao NUMERIC(14,2) is copied into
             // it — widest: inferred NUMERIC(14,2)
             {"comissao", "NUMERIC(14,2)"},
             // commission amount of a cash sale; inferred
             {"valor_comissao", "NUMERIC(14,2)"},
             {"dinheiro", "NUMERIC(14,2)"},
             {"cheque_bom", "NUMERIC(14,2)"},
             {"cheque_pre", "NUMERIC(14,2)"},
             {"cartao", "NUMERIC(14,2)"},
             {"ticket", "NUMERIC(14,2)"},
             {"outros", "NUMERIC(14,2)"},
             {"troco", "NUMERIC(14,2)"},
             // name of the installment plan (null → 'À VISTA'); inferred as parcelas.descricao
             {"descricao", "VARCHAR(250)"},
             {"receber", "INTEGER"},
             // the sales list reads it (file name of the NFC-e XML) though nothing writes it: created so that
             // the read works; type inferred
             {"nome_arquivo", "VARCHAR(255)"},
         }},
        // Sale product lines.
        // No foreign key on aliquota (the upgrade drops it where an old database has it); codigo_cfop and
        // codigo_credito_pdv refer to upgrade tables and come with the upgrade.
        {"vendas2",
         {
             {"pk", "SERIAL PRIMARY KEY"},
             // the sale; inferred
             {"numero", "INTEGER"},
             {"codigo_produto", "BIGINT"},
             {"nome_produto", "VARCHAR(45)"},
             {"un", "VARCHAR(3)"},
             {"valor_un", "NUMERIC(14,2)"},
             {"qtd", "NUMERIC(10,2)"},
             {"valor_total", "NUMERIC(14,2)"},
             {"custo_un", "NUMERIC(14,2)"},
             {"aliquota", "VARCHAR(2)"},
         }},
        // Credit-sale installments, one per installment of a credit sale.
        // None of the old boleto columns, which the upgrade drops.
        {"vendas3",
         {
             {"pk", "SERIAL PRIMARY KEY"},
             // the sale; inferred
             {"numero", "INTEGER"},
             {"vencimento", "DATE"},
             {"valor", "NUMERIC(14,2)"},
             // lancamento of the installment's receivable; inferred
             {"receber", "INTEGER"},
         }},
        // Salespeople and point-of-sale operators; also the employees of the time clock and the users' seller
        // records.
        // Only code, name and commission: the upgrade adds the rest.
        {"vendedores",
         {
             {"codigo", "SERIAL PRIMARY KEY"},
             // upper-case text, 45 on the screen: type inferred
             {"nome", "VARCHAR(45)"},
             // commission % on cash sales ('#,##0.00'); type not given — widest: inferred NUMERIC(14,2)
             // (comissao_prazo is added as NUMERIC(6,2))
             {"comissao", "NUMERIC(14,2)"},
         }},
    };
    return tabelas;
}
