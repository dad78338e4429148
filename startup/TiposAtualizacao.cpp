/*
 * Brings the columns of an existing database to the types the program wants, driven by one
 * constant table of entries. Each entry's table name is resolved for the station and its column is
 * checked with ConsultaTipoColunas; alteracao then turns the entry into an ALTER TABLE statement
 * when a change is called for. The statements pile up in one string and go out in a single
 * ExecuteSQL call, so columns already converted cost only the checks. AlterarTipoColunas walks the
 * whole table and also handles the views that block changes, while AjustaTiposTabela covers one
 * table and touches no view.
 */
#include "startup/TiposAtualizacao.h"

#include "shell/funcoes_sql.h"
#include "startup/AtualizacaoBD.h"

#include <QString>
#include <QStringList>

namespace tulvar::startup {

// The text has no closing semicolon, because it is used both alone and inside a larger command;
// whoever joins it to other statements must add one, as AlterarTipoColunas does. Its columns take
// their types from the tables underneath, so the view has to be created after the type changes,
// not before. The inner joins leave out a fixed revenue that has no receivable yet or no matching
// customer.
const char* const kVisaoReceitasFixas =
    "CREATE OR REPLACE VIEW vw_receitasfixas AS SELECT c.codigo, c.nome, c.endereco, c.numero, c.bairro, "
    "c.nome_cidade, c.nome_estado, c.cep, c.cnpj, c.ie, rf.valor, rf.descricao, re.emissao, re.vencimento, "
    "re.lancamento FROM receitasfixas rf, clientes c, receber re WHERE c.codigo = rf.codigo_cliente AND "
    "rf.ativo = 'S' AND re.id_receitafixa = rf.id";

namespace {

// TextoFixo and Texto both end as a varying-length text with a limit: nomeTipo gives them the same
// name and only the spelling of the statement differs. A new kind needs a case in alteracao and,
// unless it is such a text, a branch in nomeTipo, whose last branch catches whatever is left.
enum class Tipo { TextoFixo, Texto, Numero, Inteiro, TextoLivre };

// One wanted column type. The table and column names are spliced into the SQL without quotes, so
// PostgreSQL folds them to lower case and the mixed spelling in the list makes no difference to
// the statements.
struct EntradaTipo {
    Tipo tipo;
    // The placeholder is not a real name: nomeDaTabela has to resolve it before a lookup or a
    // statement can use it.
    const char* tabela; // may end in "_<station>"
    const char* coluna;
    // It is 0 for Inteiro and TextoLivre, whose statements carry no size, but it is still handed
    // to ConsultaTipoColunas with the rest.
    int tamanho; // length or precision
    // Digits after the decimal point, written only into Numero statements. The other kinds carry 1
    // here, which reaches ConsultaTipoColunas but never the SQL.
    int escala;
    // Only AlterarTipoColunas reads this flag; AjustaTiposTabela tests for the table on every
    // entry it matches.
    bool seExistir; // skip when the table is missing
};

// In running order, in groups of consecutive entries with the same wanted type.
const EntradaTipo kTipos[] = {
    {Tipo::TextoFixo, "CAIMOV2", "ABC", 6, 1, false},
    {Tipo::TextoFixo, "RECEBER", "ABC", 6, 1, false},
    {Tipo::TextoFixo, "TAMANHOS", "NOME", 4, 1, false},
    {Tipo::Texto, "PRODUTOS", "GRUPO", 50, 1, false},
    {Tipo::Texto, "GRUPO", "NOME", 50, 1, false},
    {Tipo::Texto, "SUBGRUPO", "NOME", 50, 1, false},
    {Tipo::Texto, "SUBGRUPO", "GRUPO", 50, 1, false},
    {Tipo::Texto, "PRODUTOS", "SUBGRUPO", 50, 1, false},
    {Tipo::Texto, "PRODUTOS", "classifica_origem", 50, 1, false},
    {Tipo::Texto, "UNIDADE_MEDIDA", "UN", 3, 1, false},
    {Tipo::Texto, "ENTRAD2", "UN", 3, 1, false},
    {Tipo::Texto, "VENDAS2", "UN", 3, 1, false},
    {Tipo::Texto, "NOTA2", "UN", 3, 1, false},
    {Tipo::Texto, "PRODUTOS", "UN", 3, 1, false},
    {Tipo::Texto, "OS2", "UN", 3, 1, false},
    {Tipo::Texto, "CONDICIONAL2", "UN", 3, 1, false},
    {Tipo::Texto, "ORCAMENTOS2", "UN", 3, 1, false},
    {Tipo::Texto, "TMPORCAMENTOS2_<station>", "UN", 3, 1, true},
    {Tipo::Texto, "TMPVENDAS2_<station>", "UN", 3, 1, true},
    {Tipo::Texto, "TMPCONDICIONAL2_<station>", "UN", 3, 1, true},
    {Tipo::Texto, "TMPOS2_<station>", "UN", 3, 1, true},
    {Tipo::Texto, "PRODUTOS_CONVERSAO_UN", "UN", 3, 1, false},
    {Tipo::Texto, "PRODUTOS_ESTOQUE", "UN", 3, 1, false},
    {Tipo::Texto, "PRODUTOS_EXTRA", "UN", 3, 1, false},
    {Tipo::Texto, "LOG", "OPERACAO", 10485760, 1, false},
    {Tipo::Texto, "NOTA1", "ARQUIVO_TRANSMITIDO", 10485760, 1, false},
    {Tipo::Texto, "NOTA1", "ARQUIVO_GERADO", 10485760, 1, false},
    {Tipo::Texto, "NOTA1", "ARQUIVO_CANCELADO", 10485760, 1, false},
    {Tipo::Texto, "VENDAS1", "XML_GERADO", 10485760, 1, false},
    {Tipo::Texto, "TMPVENDAS1_<station>", "XML_GERADO", 10485760, 1, false},
    {Tipo::Texto, "CORRECAO_NFE", "ARQUIVO_TRANSMITIDO", 10485760, 1, false},
    {Tipo::Texto, "CORRECAO_NFE", "DESCRICAO", 10485760, 1, false},
    {Tipo::Texto, "PARAMETROS_NOTA", "SAT_ASSINATURASW", 10485760, 1, false},
    {Tipo::Texto, "CLIENTES", "OBS2_CLIENTES", 10485760, 1, false},
    {Tipo::Texto, "ENTRAD1", "ARQUIVO_XML", 10485760, 1, false},
    {Tipo::Texto, "ATUALIZABD", "CAMPOALTERADO", 10485760, 1, false},
    {Tipo::Texto, "PRODUTOS", "NOME", 100, 1, false},
    {Tipo::Texto, "PRODUTO_FORNECEDOR", "NOME_PRODUTO", 100, 1, false},
    {Tipo::Texto, "PRODUTO_FORNECEDOR", "NOME_PRODUTO_FORNECEDOR", 100, 1, false},
    {Tipo::Texto, "PRODUTOS_ESTOQUE", "NOME_PRODUTO", 100, 1, false},
    {Tipo::Texto, "PRODUTOS_EXTRA", "NOME_PRODUTO", 100, 1, false},
    {Tipo::Texto, "ORCAMENTOS2", "NOME_PRODUTO", 100, 1, false},
    {Tipo::Texto, "OS2", "NOME_PRODUTO", 100, 1, false},
    {Tipo::Texto, "OS3", "NOME_SERVICO", 100, 1, false},
    {Tipo::Texto, "NOTA2", "NOME_PRODUTO", 100, 1, false},
    {Tipo::Texto, "CONDICIONAL2", "NOME_PRODUTO", 100, 1, false},
    {Tipo::Texto, "ENTRAD2", "NOME_PRODUTO", 100, 1, false},
    {Tipo::Texto, "VENDAS2", "NOME_PRODUTO", 100, 1, false},
    {Tipo::Texto, "TMPVENDAS2_<station>", "NOME_PRODUTO", 100, 1, true},
    {Tipo::Texto, "PRODUTOS_ESTOQUE", "MOTIVO", 100, 1, false},
    {Tipo::Texto, "CAIMOV1", "NOME_USUARIO", 100, 1, false},
    {Tipo::Inteiro, "NOTA1", "NUMERO", 0, 1, false},
    {Tipo::Inteiro, "NOTA2", "PK", 0, 1, false},
    {Tipo::Inteiro, "NOTA3", "PK", 0, 1, false},
    {Tipo::Inteiro, "NOTA4", "PK", 0, 1, false},
    {Tipo::Inteiro, "NOTA_VOLUMES", "CODIGO", 0, 1, false},
    {Tipo::Inteiro, "NOTA_REFERENCIADAS", "CODIGO", 0, 1, false},
    {Tipo::Inteiro, "CORRECAO_NFE", "PK", 0, 1, false},
    {Tipo::Texto, "NOTA1", "NATUREZA_OPERACAO", 20, 1, false},
    {Tipo::Texto, "CLIENTES", "ENDERECO", 100, 1, false},
    {Tipo::Texto, "CLIENTES", "COMPLEMENTO", 100, 1, false},
    {Tipo::Texto, "CLIENTES", "REFERENCIA_PESSOAL1", 100, 1, false},
    {Tipo::Texto, "CLIENTES", "REFERENCIA_PESSOAL2", 100, 1, false},
    {Tipo::Texto, "CLIENTES", "REFERENCIA_COMERCIAL1", 100, 1, false},
    {Tipo::Texto, "CLIENTES", "REFERENCIA_COMERCIAL2", 100, 1, false},
    {Tipo::Texto, "CLIENTES", "AVALISTA", 100, 1, false},
    {Tipo::Texto, "CLIENTES", "AVALISTA1", 100, 1, false},
    {Tipo::Texto, "CLIENTES", "AUTORIZA1", 100, 1, false},
    {Tipo::Texto, "CLIENTES", "AUTORIZA2", 100, 1, false},
    {Tipo::Numero, "ENTRAD2", "PRECO_VISTA", 14, 3, false},
    {Tipo::Numero, "ENTRAD2", "PRECO_PRAZO", 14, 3, false},
    {Tipo::Numero, "ENTRAD2", "PRECO_PRAZO_ANTERIOR", 14, 3, false},
    {Tipo::Numero, "ENTRAD2", "PRECO_VISTA_ANTERIOR", 14, 3, false},
    {Tipo::Numero, "ENTRAD2", "CUSTO_UN", 14, 5, false},
    {Tipo::Numero, "ENTRAD2", "CUSTO_SEM_IMPOSTO", 14, 5, false},
    {Tipo::Numero, "ENTRAD2", "CUSTO_COM_IMPOSTO", 14, 5, false},
    {Tipo::Numero, "ENTRAD2", "ML", 14, 2, false},
    {Tipo::Numero, "ENTRAD2", "JUROS_PRAZO", 14, 2, false},
    {Tipo::Texto, "CLIENTES", "NOME", 100, 1, false},
    {Tipo::Texto, "CLIENTES", "FANTASIA", 100, 1, false},
    {Tipo::Texto, "AGENDA", "NOME_CLIENTE", 100, 1, false},
    {Tipo::Texto, "CAIMOV1", "NOME_CLIENTE", 100, 1, false},
    {Tipo::Texto, "CAIMOV5", "NOME_CLIENTE", 100, 1, false},
    {Tipo::Texto, "CONDICIONAL1", "NOME_CLIENTE", 100, 1, false},
    {Tipo::Texto, "LOG", "NOME_CLIENTE", 100, 1, false},
    {Tipo::Texto, "NOTA1", "NOME_CLIENTE", 100, 1, false},
    {Tipo::Texto, "NOTASERVICO", "NOME_CLIENTE", 100, 1, false},
    {Tipo::Texto, "ORCAMENTOS1", "NOME_CLIENTE", 100, 1, false},
    {Tipo::Texto, "OS", "NOME_CLIENTE", 100, 1, false},
    {Tipo::Texto, "OS1", "NOME_CLIENTE", 100, 1, false},
    {Tipo::Texto, "RECEBER", "NOME_CLIENTE", 100, 1, false},
    {Tipo::Texto, "RECEITASFIXAS", "NOME_CLIENTE", 100, 1, false},
    {Tipo::Texto, "VENDAS1", "NOME_CLIENTE", 100, 1, false},
    {Tipo::Texto, "VENDAS5", "NOME_CLIENTE", 100, 1, false},
    {Tipo::Texto, "TMPVENDAS1_<station>", "NOME_CLIENTE", 100, 1, true},
    {Tipo::Texto, "TMPVENDAS5_<station>", "NOME_CLIENTE", 100, 1, true},
    {Tipo::Texto, "TMPCAIMOV5_<station>", "NOME_CLIENTE", 100, 1, true},
    {Tipo::Texto, "TMPCONDICIONAL_<station>", "NOME_CLIENTE", 100, 1, true},
    {Tipo::Texto, "BOLETOS", "cedente_nome", 100, 1, false},
    // The payer's name and street come whole from the customer register.
    {Tipo::Texto, "BOLETOS", "sacado_nome", 100, 1, false},
    {Tipo::Texto, "BOLETOS", "sacado_endereco", 100, 1, false},
    {Tipo::Texto, "CLIENTES", "nome_cidade", 100, 1, false},
    {Tipo::Texto, "PRODUTO_FORNECEDOR", "CODIGO_PRODUTO_FORNECEDOR", 25, 1, false},
    {Tipo::Texto, "CFOP", "DESCRICAO", 400, 1, false},
    {Tipo::Numero, "VENDAS2", "QTD", 10, 4, false},
    {Tipo::Numero, "TMPVENDAS2_<station>", "QTD", 10, 4, false},
    {Tipo::Numero, "VENDAS2", "CUSTO_UN", 14, 5, false},
    {Tipo::Numero, "VENDAS2", "VALOR_UN", 14, 5, false},
    {Tipo::Numero, "TMPVENDAS2_<station>", "CUSTO_UN", 14, 5, false},
    {Tipo::Numero, "TMPVENDAS2_<station>", "VALOR_UN", 14, 5, false},
    {Tipo::TextoFixo, "NOTA1", "INF_ADICIONAIS", 1500, 1, false},
    {Tipo::TextoFixo, "NOTA1", "INF_ADICIONAISFISCO", 1500, 1, false},
    {Tipo::TextoFixo, "PARAMETROS_NOTA", "DADOS_ADICIONAIS", 1500, 1, false},
    {Tipo::Numero, "PRODUTOS", "CUSTO", 14, 3, false},
    {Tipo::Numero, "PRODUTOS", "ESTOQUE", 14, 3, false},
    {Tipo::Numero, "PRODUTOS", "PRECO_VISTA", 14, 3, false},
    {Tipo::Numero, "PRODUTOS", "PRECO_PRAZO", 14, 3, false},
    {Tipo::Numero, "NOTA2", "CUSTO_UN", 14, 6, false},
    {Tipo::Numero, "NOTA2", "VALOR_UN", 14, 6, false},
    {Tipo::Numero, "NOTA2", "QTD", 14, 4, false},
    {Tipo::Numero, "NOTA2", "VALOR_TOTAL", 14, 4, false},
    {Tipo::Texto, "PARAMETROS_NOTA", "CONTADOR_EMAIL", 255, 1, false},
    {Tipo::Numero, "vendas_lote", "QTD", 10, 4, false},
    {Tipo::Numero, "produto_grade", "QTD", 10, 4, false},
    {Tipo::Numero, "tmpgrade_<station>", "QTD", 10, 4, false},
    {Tipo::Numero, "ENTRAD_GRADE", "QTD", 10, 4, false},
    // The slip counters are kept per account: the account number is as long as a boleto's
    // (`boletos.cedente_numero_conta`), so that no account shares another's counter.
    {Tipo::Texto, "nosso_numero", "numero_conta", 20, 1, false},
    {Tipo::Texto, "BOLETOS", "sacado_nome_cidade", 100, 1, false},
    {Tipo::Texto, "BOLETOS", "sacado_complemento", 100, 1, false},
    {Tipo::Texto, "BOLETOS", "cedente_complemento", 100, 1, false},
    // A bill payment's history is typed in 60 characters.
    {Tipo::Texto, "PAGAMENTOS1", "HISTORICO", 60, 1, false},
    // Passwords replayed to outside services are stored protected, longer than the clear text.
    {Tipo::Texto, "PARAMETROS_SPC", "SENHA_ACESSO", 250, 1, false},
    {Tipo::Texto, "PARAMETROS_SMS", "SENHA", 250, 1, false},
    {Tipo::Texto, "PARAMETROS_NOTA", "EMAIL_PASS", 250, 1, false},
    {Tipo::Texto, "PARAMETROS_NOTA", "PROXY_PASS", 250, 1, false},
    // The certificate password and the SAT activation code, which the fiscal layer replays.
    {Tipo::Texto, "PARAMETROS_NOTA", "CERTIFICADO_SENHA", 250, 1, false},
    {Tipo::Texto, "PARAMETROS_NOTA", "SAT_CODIGO_ATIVACAO", 250, 1, false},
    {Tipo::Texto, "PARAMETROS_SAT_PDV", "SAT_CODIGO_ATIVACAO", 250, 1, false},
    // The other passwords of the fiscal settings, which an older installation kept shorter.
    {Tipo::Texto, "PARAMETROS_NOTA", "NFSE_SENHA_CERTIFICADO", 250, 1, false},
    {Tipo::Texto, "PARAMETROS_NOTA", "FARMACIAPOPULAR_SENHA", 250, 1, false},
    {Tipo::Texto, "PARAMETROS_NOTA", "SENHA_TRANSMISSAO", 250, 1, false},
    {Tipo::Texto, "PARAMETROS_NOTA", "SENHA_INVENTARIO", 250, 1, false},
    {Tipo::Texto, "PARAMETROS_NOTA", "BACKUP_SENHA", 250, 1, false},
    // The credit-limit calculator's texts are longer than the 15 characters first given.
    {Tipo::Texto, "CLIENTES", "SITUACAO", 60, 1, false},
    {Tipo::Texto, "CLIENTES", "INFORMACAO", 60, 1, false},
    // A sale's service lines take the names of the service orders and apartments they are pulled
    // from whole.
    {Tipo::Texto, "TMPVENDAS6_<station>", "SERVICO", 100, 1, true},
    // The CT-e's insurer name and free cargo text were first added as integers, so neither could
    // be stored; the cargo units hold "MMBTU".
    {Tipo::Texto, "CTE", "NOME_SEGURADORA", 60, 1, false},
    {Tipo::TextoLivre, "CTE", "OUTRAS_CARACTERISTICAS", 0, 1, false},
    {Tipo::Texto, "CTE_UNIDADES", "UN", 5, 1, false},
    // The authority's CT-e protocols have 15 or 17 digits; the receipt keeps the protocol.
    {Tipo::Texto, "CTE", "PROTOCOLO_CTE", 17, 1, false},
    {Tipo::Texto, "CTE", "RECIBO_CTE", 17, 1, false},
    {Tipo::Texto, "CTE", "PROTOCOLO_CANCELAMENTO_CTE", 17, 1, false},
};

// Builds the complete statement for one entry, semicolon included, so that callers can simply
// append the results. For {Numero, "ENTRAD2", "CUSTO_UN", 14, 5} it gives "ALTER TABLE ENTRAD2
// ALTER COLUMN CUSTO_UN TYPE NUMERIC(14, 5);". The column is a separate parameter, not taken from
// the entry, so that a sibling column can be given the same type.
QString alteracao(const QString& tabela, const QString& coluna, const EntradaTipo& e) {
    // There is no USING clause in what follows, so PostgreSQL accepts only changes it can make by
    // an assignment cast: an integer column can become text, but a text column is refused as an
    // integer. Shortening a text column is refused too when a stored value is longer than the new
    // limit, trailing spaces aside.
    const QString inicio =
        QStringLiteral("ALTER TABLE ") + tabela + QStringLiteral(" ALTER COLUMN ") + coluna;
    switch (e.tipo) {
    case Tipo::TextoFixo:
        // Both spellings mean the same to PostgreSQL; size 1500 merely has another spacing before
        // the semicolon. CAIMOV2.ABC, with size 6, ends in " TYPE VARCHAR(6);".
        return inicio + (e.tamanho == 1500 ? QStringLiteral(" TYPE VARCHAR(1500) ;")
                                           : QStringLiteral(" TYPE VARCHAR(%1);").arg(e.tamanho));
    case Tipo::Texto:
        return inicio + QStringLiteral(" TYPE character varying(%1);").arg(e.tamanho);
    case Tipo::Numero:
        // The two arg calls fill the lowest numbered marker first, so precision must come before
        // scale: 14 and 3 give NUMERIC(14, 3), which leaves eleven digits before the decimal
        // point.
        return inicio + QStringLiteral(" TYPE NUMERIC(%1, %2);").arg(e.tamanho).arg(e.escala);
    case Tipo::Inteiro:
        return inicio + QStringLiteral(" TYPE integer ;");
    // Two actions share one ALTER TABLE, which is why the column is named twice: the default is
    // dropped and the type changed in the same statement. Values already stored are converted to
    // their text form.
    case Tipo::TextoLivre:
        // An integer's default (0) is no text's.
        return inicio + QStringLiteral(" DROP DEFAULT,") + QStringLiteral(" ALTER COLUMN ") + coluna +
               QStringLiteral(" TYPE text;");
    }
    // Reached only by a value outside the enum; the empty string would then add nothing to the
    // batch.
    return QString();
}

// The wanted type's name for ConsultaTipoColunas, in the long spelling of PostgreSQL's information
// schema: "character varying" rather than the "VARCHAR" that alteracao may write. The two
// functions must agree on each kind, or the check would be made against another type than the
// statement sets.
const char* nomeTipo(Tipo t) {
    return t == Tipo::Numero       ? "numeric"
           : t == Tipo::Inteiro    ? "integer"
           : t == Tipo::TextoLivre ? "text"
                                   : "character varying";
}

} // namespace

// Station tables keep their placeholder here, as in "TMPVENDAS2_<station>.UN", because no station
// is known at this point. Each entry gives one element, and the database is not asked whether the
// column exists.
QStringList ColunasCatalogoTipos() {
    QStringList colunas;
    for (const EntradaTipo& e : kTipos)
        colunas << QLatin1String(e.tabela) + u'.' + QLatin1String(e.coluna);
    return colunas;
}

// The name is compared with the catalogue's own spelling, placeholder included, so a resolved name
// such as "TMPVENDAS2_7" matches no entry and the result is 0. No view is dropped here, and
// PostgreSQL refuses to change the type of a column that a view reads.
int AjustaTiposTabela(db::Connection& c, const QString& tabelaCatalogo, const QString& estacao) {
    // Made only to resolve names for this station with the same rule as the full upgrade; the
    // statements are gathered in the local string, not in its SQL field.
    AtualizacaoBD a(c, estacao);
    QString sql;
    int alteradas = 0;
    for (const EntradaTipo& e : kTipos) {
        if (tabelaCatalogo.compare(QLatin1String(e.tabela), Qt::CaseInsensitive) != 0)
            continue;
        // The pair holds two forms of the same name: the first goes to the lookups, the second
        // into the statement.
        const auto [tabela, tabelaSql] = a.nomeDaTabela(e.tabela);
        const QString coluna = QString::fromLatin1(e.coluna);
        // The table is tested first, so the column is never looked up in a missing table.
        // ConsultaTipoColunas answers true when the column has to be changed, so a false result
        // skips the entry.
        if (!TabelaExiste(tabela, c) ||
            !ConsultaTipoColunas(tabela, coluna, QLatin1String(nomeTipo(e.tipo)), e.tamanho, e.escala, c))
            continue;
        sql += alteracao(tabelaSql, coluna, e);
        ++alteradas;
    }
    // Nothing is sent when no entry matched, the table is missing or its columns already have
    // their types.
    if (!sql.isEmpty())
        ExecuteSQL(sql, c);
    return alteradas;
}

// Works through the public fields of `a`: SQL collects the batch, and NomeTabela and NomeColuna
// name the entry in hand. All three keep their last values after the return. The work goes in
// three stages: collect the changes, run them between dropping and re-creating the view, then
// check that the view exists.
int AlterarTipoColunas(AtualizacaoBD& a) {
    db::Connection& c = a.conexao();
    // The field outlives this call, so text left by earlier work would otherwise run again with
    // the batch and make it look non-empty.
    a.SQL.clear();
    int alteradas = 0;
    for (const EntradaTipo& e : kTipos) {
        const auto [tabela, tabelaSql] = a.nomeDaTabela(e.tabela);
        const QString coluna = QString::fromLatin1(e.coluna);
        // Set before the checks, so that they name the right entry even if a lookup fails. By the
        // time the batch runs they name the last entry of the list, whichever statement is at
        // fault.
        a.NomeTabela = tabela;
        a.NomeColuna = coluna;
        // Entries without the flag go straight to the column check, which saves a query for each
        // of them.
        if (e.seExistir && !TabelaExiste(tabela, c))
            continue;
        if (!ConsultaTipoColunas(tabela, coluna, QLatin1String(nomeTipo(e.tipo)), e.tamanho, e.escala, c))
            continue;
        a.SQL += alteracao(tabelaSql, coluna, e);
        // Counts catalogue entries, not statements: UN_ENTRADA below is changed along with UN
        // without being counted, so that pair adds 1 to the result.
        ++alteradas;
        // The entry and conversion units are one pair: both widen together.
        if (tabela.compare(QStringLiteral("PRODUTOS_CONVERSAO_UN"), Qt::CaseInsensitive) == 0 &&
            coluna.compare(QStringLiteral("UN"), Qt::CaseInsensitive) == 0)
            a.SQL += alteracao(tabelaSql, QStringLiteral("UN_ENTRADA"), e);
    }
    // With no change to make, the views are left alone. Otherwise the order inside the command
    // matters: drops first, since PostgreSQL will not retype a column a view uses, then the
    // changes, then the view over the new types. IF EXISTS lets the command run on a database that
    // lacks some of the views.
    if (!a.SQL.isEmpty()) {
        // Views over changed columns block the change; dropping and re-creating them in the same
        // command means a refused change cannot leave the screens without their view.
        ExecuteSQL(
            QStringLiteral("DROP VIEW IF EXISTS vw_receitasfixas;  DROP VIEW IF EXISTS periodocaixa;      "
                           "DROP VIEW IF EXISTS rel_vendas_vendedor;\n") +
                a.SQL + u'\n' + QLatin1String(kVisaoReceitasFixas) + u';',
            c);
    }
    // Asked on every run, even when no column changed, since a database can have the right types
    // and still lack the view. After a batch has run, the view is normally found here and not
    // created twice. The name is in lower case because that is how PostgreSQL stores an unquoted
    // name.
    const auto visao =
        c.exec(QStringLiteral("select 1 from pg_catalog.pg_views where schemaname = 'public' and "
                              "viewname = 'vw_receitasfixas'"));
    if (visao.rows() == 0)
        ExecuteSQL(QLatin1String(kVisaoReceitasFixas), c);
    return alteradas;
}

} // namespace tulvar::startup
