/*
 * Removes schema objects the program no longer uses and moves the keys of the NOTA tables to pairs
 * that include LOJA. Both jobs work from constant lists of names and probe the database before
 * each change, so a database already up to date gets no statement. The drops go out one at a time
 * through Apagador, and an exception there ends the step quietly. The key change gathers its
 * statements into batches in AtualizacaoBD's SQL field and lets exceptions reach the caller.
 */
#include "startup/ObsoletosAtualizacao.h"

#include "shell/funcoes_sql.h"
#include "startup/AtualizacaoBD.h"

#include <cstddef>

namespace tulvar::startup {

namespace {

// The boleto fields that once lived in the credit-installment lines.
const char* const kColunasBoletoVendas3[] = {"NUMERO_CONTA",
                                             "gera_boleto",
                                             "DIGITO_CONTA",
                                             "NOSSO_NUMERO",
                                             "CEDENTE",
                                             "CODIGO_CEDENTE",
                                             "NUMERO_BANCO",
                                             "DIGITO_NUMERO_BANCO",
                                             "NUMERO_AGENCIA",
                                             "DIGITO_AGENCIA",
                                             "MENSAGEM_LOCAL_PAGAMENTO",
                                             "CPF_CNPJ",
                                             "PESSOA",
                                             "VALOR_DESCONTO",
                                             "MULTA",
                                             "VALOR_ABATIMENTO",
                                             "BANCO",
                                             "CODIGO_CIDADE",
                                             "CODIGO_ESTADO",
                                             "NOME_CIDADE",
                                             "NOME_ESTADO",
                                             "DATA_MULTA",
                                             "DATA_DESCONTO",
                                             "DATA_ABATIMENTO",
                                             "DATA_PROTESTO",
                                             "especie",
                                             "moeda",
                                             "aceite",
                                             "instrucao1",
                                             "instrucao2",
                                             "valor_mora_juros",
                                             "mensagem",
                                             "boleto_impresso",
                                             "codigo_convenio",
                                             "codigo_banco",
                                             "layout",
                                             "carteira"};

// The first entry and descricao_ipi_entrada differ by one letter and are separate columns to the
// probe, so each is dropped if it is found.
const char* const kColunasEntradaCfop[] = {"ddescricao_ipi_entrada",
                                           "cfop_entrada",
                                           "descricao_cfop_entrada",
                                           "cst_icms_entrada",
                                           "descricao_icms_entrada",
                                           "cst_ipi_entrada",
                                           "descricao_ipi_entrada",
                                           "cst_pis_entrada",
                                           "descricao_pis_entrada",
                                           "cst_cofins_entrada",
                                           "descricao_cofins_entrada",
                                           "icms_entrada",
                                           "ipi_entrada",
                                           "pis_entrada",
                                           "cofins_entrada",
                                           "reducao_entrada",
                                           "icms_subst_entrada",
                                           "porc_subst_entrada"};

const char* const kColunasBoletoParametros[] = {"path_remessa", "path_retorno", "path_logotipo"};

// The CT-e's old place of service, replaced by the start and end place columns; older
// installations may still have them.
const char* const kColunasPrestacaoCte[] = {
    "codigo_cidade_origem_prestacao",  "nome_cidade_origem_prestacao",  "estado_origem_prestacao",
    "codigo_cidade_destino_prestacao", "nome_cidade_destino_prestacao", "estado_destino_prestacao"};

// The column list is null because restricao reads only the table and the constraint name.
const ChaveNota kChavesProdutoAntigas[] = {
    {"produtos_estoque", "produtos_estoque_codigo_produto_fkey", nullptr},
    {"alteracao_preco", "alteracao_preco_codigo_produto_fkey", nullptr},
    {"vendas2", "vendas2_aliquota_fkey", nullptr},
    {"nota2", "nota2_codigo_produto_fkey", nullptr},
};

// The drops of step 5, each sent on its own. `tabelaSql` is the table as written into the
// statement, `tabela` as the probes look it up.
class Apagador {
public:
    explicit Apagador(AtualizacaoBD& a) : a_(a) {}

    // The command and the table name are simply joined, so a command passed in must end with a
    // space: "DROP TABLE " and "PRODUTO_COR" give "DROP TABLE PRODUTO_COR". There is no CASCADE,
    // so PostgreSQL refuses the drop while another object, such as a foreign key, depends on the
    // table.
    void tabela(const QString& tabela, const QString& comando = QStringLiteral("DROP TABLE ")) {
        a_.NomeTabela = tabela;
        if (TabelaExiste(tabela, a_.conexao()))
            executa(comando + tabela);
    }
    // N is deduced from the array, so a list can grow or shrink without a count to keep in step; a
    // plain pointer would not compile here.
    template <std::size_t N>
    void colunas(const QString& tabela, const QString& tabelaSql, const char* const (&colunas)[N]) {
        a_.NomeTabela = tabela;
        // Each column is probed and dropped by itself, so a half-finished earlier run is picked up
        // where it stopped. If only path_retorno is left of the three in PARAMETROS_BOLETO, the
        // single statement sent is "ALTER TABLE PARAMETROS_BOLETO DROP COLUMN path_retorno".
        for (const char* coluna : colunas) {
            a_.NomeColuna = QString::fromLatin1(coluna);
            if (a_.campoExiste2(tabela, a_.NomeColuna))
                executa(QStringLiteral("ALTER TABLE ") + tabelaSql + QStringLiteral(" DROP COLUMN ") +
                        a_.NomeColuna);
        }
    }
    // Unlike the other two drops, this one leaves NomeTabela and NomeColuna as the previous drop
    // set them.
    void restricao(const ChaveNota& k) {
        const QString tabela = QString::fromLatin1(k.tabela);
        const QString nome = QString::fromLatin1(k.nome);
        if (ConstraintExiste(tabela, nome, a_.conexao()))
            executa(QStringLiteral("ALTER TABLE ") + tabela + QStringLiteral(" DROP CONSTRAINT ") + nome);
    }

private:
    // Overwrites the shared SQL field, so no batch may be waiting there when a drop runs.
    void executa(const QString& sql) {
        a_.SQL = sql;
        ExecuteSQL(a_.SQL, a_.conexao());
    }
    // Held by reference: the AtualizacaoBD must outlive this object.
    AtualizacaoBD& a_;
};

// Sends what a pass gathered, or nothing when its probes found no work. It does not empty the
// field: the caller clears it before the next pass, or the earlier statements would be sent twice.
void executaLote(AtualizacaoBD& a) {
    if (!a.SQL.isEmpty())
        ExecuteSQL(a.SQL, a.conexao());
}

} // namespace

// The order counts, as the batch follows it: NOTA1_PKEY comes after the six foreign keys, because
// PostgreSQL will not drop a key that a foreign key still depends on.
const std::vector<ChaveNota>& ChavesNotaAntigas() {
    static const std::vector<ChaveNota> v{
        {"NOTA2", "NOTA2_PKEY", nullptr},
        {"NOTA3", "NOTA3_PKEY", nullptr},
        {"NOTA4", "NOTA4_PKEY", nullptr},
        {"NOTA_VOLUMES", "NOTA_VOLUMES_PKEY", nullptr},
        {"NOTA_REFERENCIADAS", "NOTA_REFERENCIADAS_PKEY", nullptr},
        {"CORRECAO_NFE", "CORRECAO_NFE_PKEY", nullptr},
        {"CORRECAO_NFE", "CORRECAO_NFE_NUMERO_NOTA_FKEY", nullptr},
        {"NOTA2", "NOTA2_NUMERO_FKEY", nullptr},
        {"NOTA3", "NOTA3_NUMERO_FKEY", nullptr},
        {"NOTA4", "NOTA4_NUMERO_FKEY", nullptr},
        {"NOTA_REFERENCIADAS", "NOTA_REFERENCIADAS_NUMERO_FKEY", nullptr},
        {"NOTA_VOLUMES", "NOTA_VOLUMES_NUMERO_FKEY", nullptr},
        {"NOTA1", "NOTA1_PKEY", nullptr},
        {"PARAMETROS_NOTA", "PARAMETROS_NOTA_PKEY", nullptr},
    };
    return v;
}

// With LOJA in the key, number 15 may exist once in store 1 and again in store 2. The NEW_ prefix
// keeps these names apart from the old ones, which is how a probe by name tells a converted table
// from an unconverted one. NOTA1's pair must stay NUMERO, LOJA, since the foreign keys refer to
// exactly those columns.
const std::vector<ChaveNota>& ChavesNotaPrimarias() {
    static const std::vector<ChaveNota> v{
        {"PARAMETROS_NOTA", "NEW_PARAMETROS_NOTA_PKEY", "ESTACAO, LOJA"},
        {"NOTA1", "NEW_NOTA1_PKEY", "NUMERO, LOJA"},
        {"NOTA2", "NEW_NOTA2_PKEY", "PK, LOJA"},
        {"NOTA3", "NEW_NOTA3_PKEY", "PK, LOJA"},
        {"NOTA4", "NEW_NOTA4_PKEY", "PK, LOJA"},
        {"NOTA_VOLUMES", "NEW_NOTA_VOLUMES_PKEY", "CODIGO, LOJA"},
        {"NOTA_REFERENCIADAS", "NEW_NOTA_REFERENCIADAS_PKEY", "CODIGO, LOJA"},
        {"CORRECAO_NFE", "NEW_CORRECAO_NFE_PKEY", "PK, LOJA"},
    };
    return v;
}

// Columns are matched by position with NOTA1 (NUMERO, LOJA), so the note's number comes first and
// LOJA second, whatever the number is called: in CORRECAO_NFE it is NUMERO_NOTA.
const std::vector<ChaveNota>& ChavesNotaEstrangeiras() {
    static const std::vector<ChaveNota> v{
        {"CORRECAO_NFE", "NEW_CORRECAO_NFE_NUMERO_NOTA_FKEY", "NUMERO_NOTA, LOJA"},
        {"NOTA2", "NEW_NOTA2_NUMERO_FKEY", "NUMERO, LOJA"},
        {"NOTA3", "NEW_NOTA3_NUMERO_FKEY", "NUMERO, LOJA"},
        {"NOTA4", "NEW_NOTA4_NUMERO_FKEY", "NUMERO, LOJA"},
        {"NOTA_REFERENCIADAS", "NEW_NOTA_REFERENCIADAS_NUMERO_FKEY", "NUMERO, LOJA"},
        {"NOTA_VOLUMES", "NEW_NOTA_VOLUMES_NUMERO_FKEY", "NUMERO, LOJA"},
    };
    return v;
}

void ApagaColunasObsoletas(AtualizacaoBD& a) {
    a.faixa(0, 100);
    a.posicao(0);
    a.legenda(QStringLiteral("Apagando Tabelas e Colunas Obsoletas..."));
    // One try covers all the drops, so the first exception skips the rest: a failure at VENDAS3
    // leaves CTE, CONTAS, the old product constraints and nota_volume untouched in this run.
    try {
        db::Connection& c = a.conexao();
        Apagador apaga(a);
        apaga.tabela(QStringLiteral("PRODUTO_TAMANHO"));
        apaga.tabela(QStringLiteral("PRODUTO_COR"));
        if (TabelaExiste(QStringLiteral("configuracao_cfop"), c))
            apaga.colunas(QStringLiteral("configuracao_cfop"), QStringLiteral("configuracao_cfop"),
                          kColunasEntradaCfop);
        // Created by step 1 on every database, so not probed first.
        apaga.colunas(QStringLiteral("PARAMETROS_BOLETO"), QStringLiteral("PARAMETROS_BOLETO"),
                      kColunasBoletoParametros);
        // Only the running station's own table is handled. The probes take the plain name, while
        // the statement takes the form stationTable returns.
        const QString tmpVendas3 = QStringLiteral("TMPVENDAS3_") + a.estacao();
        if (TabelaExiste(tmpVendas3, c))
            apaga.colunas(tmpVendas3, db::stationTable(QStringLiteral("TMPVENDAS3"), a.estacao()),
                          kColunasBoletoVendas3);
        // The table check comes first to save one probe per listed column when the table is
        // absent.
        if (TabelaExiste(QStringLiteral("VENDAS3"), c))
            apaga.colunas(QStringLiteral("VENDAS3"), QStringLiteral("VENDAS3"), kColunasBoletoVendas3);
        if (TabelaExiste(QStringLiteral("CTE"), c))
            apaga.colunas(QStringLiteral("CTE"), QStringLiteral("CTE"), kColunasPrestacaoCte);
        if (TabelaExiste(QStringLiteral("CONTAS"), c)) {
            static const char* const kContas[] = {"codigo_banco"};
            apaga.colunas(QStringLiteral("CONTAS"), QStringLiteral("CONTAS"), kContas);
        }
        for (const ChaveNota& k : kChavesProdutoAntigas)
            apaga.restricao(k);
        apaga.tabela(QStringLiteral("nota_volume"), QStringLiteral("drop TABLE "));
    } catch (const std::exception&) {
        // An object changed by another tool or another station: what was not reached is tried
        // again at the next upgrade, and the upgrade goes on.
    }
    // Placed after the catch so that the position reaches 100 even when a drop failed.
    a.posicao(100);
}

// The three passes must keep this order. A table can have only one primary key, so the old one
// goes before the new one is added, and a foreign key needs the unique pair on NOTA1 that the
// second pass creates. Each pass probes only after the previous batch was sent.
void CriaConstraint(AtualizacaoBD& a) {
    db::Connection& c = a.conexao();
    // Only table and name are passed to the probe, so changing the columns of a listed key without
    // renaming it would not alter databases that already have it.
    auto existe = [&](const ChaveNota& k) {
        return ConstraintExiste(QString::fromLatin1(k.tabela), QString::fromLatin1(k.nome), c);
    };
    // The stated return type makes a real QString; with Qt's string builder enabled, a deduced
    // type could be an expression referring to temporaries already gone.
    auto inicio = [](const ChaveNota& k) -> QString {
        return QStringLiteral("ALTER TABLE ") + QString::fromLatin1(k.tabela) + QStringLiteral(" ");
    };

    // Each statement ends in its own semicolon because they are joined into one text: "ALTER TABLE
    // NOTA2 DROP CONSTRAINT NOTA2_PKEY ;ALTER TABLE NOTA3 DROP CONSTRAINT NOTA3_PKEY ;".
    a.SQL.clear();
    for (const ChaveNota& k : ChavesNotaAntigas())
        if (existe(k))
            a.SQL += inicio(k) + QStringLiteral("DROP CONSTRAINT ") + QString::fromLatin1(k.nome) +
                     QStringLiteral(" ;");
    executaLote(a);

    // Adding a primary key also makes its columns NOT NULL, so the statement fails if a row has no
    // LOJA or a pair is repeated.
    a.SQL.clear();
    for (const ChaveNota& k : ChavesNotaPrimarias())
        if (!existe(k))
            a.SQL += inicio(k) + QStringLiteral("ADD CONSTRAINT ") + QString::fromLatin1(k.nome) +
                     QStringLiteral(" PRIMARY KEY( ") + QString::fromLatin1(k.colunas) +
                     QStringLiteral(" ) ;");
    executaLote(a);

    // PostgreSQL checks the existing rows as well: a line whose number and LOJA are both filled
    // but match no NOTA1 row makes the statement fail.
    a.SQL.clear();
    for (const ChaveNota& k : ChavesNotaEstrangeiras())
        if (!existe(k))
            a.SQL += inicio(k) + QStringLiteral("ADD CONSTRAINT ") + QString::fromLatin1(k.nome) +
                     QStringLiteral(" FOREIGN KEY ( ") + QString::fromLatin1(k.colunas) +
                     QStringLiteral(" ) ") + QStringLiteral("REFERENCES NOTA1 (NUMERO, LOJA)") +
                     QStringLiteral(" ;");
    executaLote(a);
}

} // namespace tulvar::startup
