/*
 * Reads and saves one station's settings through a single table of options, each entry naming a
 * column, its label and how the column stores a yes or no. The loader walks that table to fill the
 * ticks, and the saver walks it again to build both the column list and the parameters, so an
 * option added there is read and written with no other change here. The flag novo, set by the
 * load, decides between insert and update at the save.
 */
#include "catalogue/ParametrosProdutosEstacao.h"

#include <QStringList>

using T = OpcaoParametroProduto::Tipo;

// Built on the first call and kept until the program ends, so callers may hold the reference. The
// column names are joined into the SQL text and reused as parameter names, so they must stay plain
// identifiers written in the code. An entry's type must match its column: SN is saved as "S" or
// "N", Logico as a boolean.
const QList<OpcaoParametroProduto>& OpcoesParametrosProdutos() {
    // The trailing space matters: the labels below append their text straight after it.
    static const QString gerente = QStringLiteral("Pedir Usuário e Senha \"Gerente\" ");
    static const QList<OpcaoParametroProduto> l = {
        {QStringLiteral("avisar_produto_sem_estoque"),
         QStringLiteral("Avisar quando produto estiver sem estoque?"), T::SN},
        {QStringLiteral("avisar_ponto_pedido"),
         QStringLiteral("Avisar quando produto entrar em ponto de pedido?"), T::SN},
        {QStringLiteral("altera_ultima_entrada"),
         QStringLiteral("Alterar Ultima Entrada ao Alterar o Estoque?"), T::Logico},
        {QStringLiteral("desabilita_excluir"),
         QStringLiteral("Desabilitar o botão Excluir do Cadastro de Produtos?"), T::Logico},
        {QStringLiteral("pedir_gerente_alterar_estoque"),
         gerente + QStringLiteral("quando alterar a quantidade de estoque no Cadastro de Produtos?"), T::SN},
        {QStringLiteral("pedir_gerente_alterar_qtd_entrada"),
         gerente + QStringLiteral("quando alterar a quantidade em Entradas de Produtos?"), T::SN},
        {QStringLiteral("pedir_senha_para_alterar"), gerente + QStringLiteral("quando alterar o Produto?"),
         T::Logico},
        {QStringLiteral("informar_justificativa_produto"),
         QStringLiteral("Informar Justificativa quando alterar a quantidade de estoque diretamente no "
                        "Cadastro de Produto?"),
         T::Logico},
        {QStringLiteral("calcular_media_custo"),
         QStringLiteral("Deseja Atualizar o Custo do Produto para o Custo Médio no Cadastro de Produtos?"),
         T::SN},
        {QStringLiteral("importar_produtos_automaticamente"),
         QStringLiteral("Importar Produtos automaticamente na entrada de produtos (Não aconselhado)"),
         T::Logico},
        {QStringLiteral("calcular_custo_ratear"),
         QStringLiteral("Calcular Custo Do Produto Através das Despesas e Impostos cobrados?"), T::SN},
        {QStringLiteral("altera_estoque_entrada"),
         QStringLiteral("Permitir alterar estoque durante a entrada de Produtos?"), T::Logico},
        {QStringLiteral("efetuar_sangria"), QStringLiteral("Efetuar Sangria nas entradas à vista?"),
         T::Logico},
        {QStringLiteral("calcular_ml"),
         QStringLiteral("Calcular Preço a Vista e a Prazo automaticamente de acordo com a Margem de Lucro"),
         T::Logico},
        {QStringLiteral("ratear_desconto"), QStringLiteral("Ratear o Desconto Total entre os Produtos?"),
         T::Logico},
        {QStringLiteral("permitir_desconto_total"), QStringLiteral("Permitir desconto Total da Nota?"),
         T::Logico},
        {QStringLiteral("valida_fiscal"), QStringLiteral("Validar Campos Fiscais no Cadastro de Produtos"),
         T::Logico},
    };
    return l;
}

ParametrosProdutosEstacao LeParametrosProdutos(tulvar::db::Connection& conexao, int estacao) {
    ParametrosProdutosEstacao p;
    const tulvar::db::Result r =
        conexao.exec(QStringLiteral("SELECT * FROM parametros_produtos WHERE estacao = :nEst"),
                     {{QStringLiteral("nEst"), estacao}});
    // A station without a row gets the defaults: novo true, no ticks and 2 decimal places in both
    // fields. Saving that result unchanged inserts a row with each option stored as "N" or false.
    if (r.isEmpty())
        return p;
    p.novo = false;
    p.ajustar_margem_valor = r.text(0, QStringLiteral("ajustar_margem_valor"));
    // A null column counts as unticked, so after a load the map holds an entry for each option.
    for (const OpcaoParametroProduto& o : OpcoesParametrosProdutos())
        p.marcados.insert(o.coluna, r.flag(0, o.coluna).value_or(false));
    // The fallback of 2 repeats the struct's default, so a null column and an absent row give the
    // same number of places.
    p.casas_decimais = int(r.integerOr(0, QStringLiteral("casas_decimais"), 2));
    p.casas_decimais_entrada = int(r.integerOr(0, QStringLiteral("casas_decimais_entrada"), 2));
    return p;
}

void GravaParametrosProdutos(tulvar::db::Connection& conexao, int estacao,
                             const ParametrosProdutosEstacao& p) {
    // The columns that are not tick boxes; the options are appended to this list and to params
    // together below.
    QStringList colunas = {QStringLiteral("ajustar_margem_valor"), QStringLiteral("casas_decimais"),
                           QStringLiteral("casas_decimais_entrada")};
    tulvar::db::Params params = {{QStringLiteral("nEst"), estacao},
                                 {QStringLiteral("ajustar_margem_valor"), p.ajustar_margem_valor},
                                 {QStringLiteral("casas_decimais"), p.casas_decimais},
                                 {QStringLiteral("casas_decimais_entrada"), p.casas_decimais_entrada}};
    for (const OpcaoParametroProduto& o : OpcoesParametrosProdutos()) {
        // An option absent from the map, as in a new row, is saved as unticked.
        const bool v = p.marcados.value(o.coluna, false);
        colunas << o.coluna;
        params.append({o.coluna, o.tipo == T::SN ? QVariant(v ? QStringLiteral("S") : QStringLiteral("N"))
                                                 : QVariant(v)});
    }
    QStringList valores, atribuicoes;
    for (const QString& c : colunas) {
        // One pass feeds both statements and keeps the nth placeholder under the nth column. For
        // casas_decimais it yields ":casas_decimais" for the insert and "casas_decimais =
        // :casas_decimais" for the update.
        valores << u':' + c;
        atribuicoes << c + QStringLiteral(" = :") + c;
    }
    // p is const, so novo stays true after an insert; a caller that saves the same settings again
    // must clear it or load them anew to reach the update.
    if (p.novo)
        conexao.exec(QStringLiteral("insert into parametros_produtos (estacao, ") +
                         colunas.join(QStringLiteral(", ")) + QStringLiteral(") values (:nEst, ") +
                         valores.join(QStringLiteral(", ")) + u')',
                     params);
    else
        conexao.exec(QStringLiteral("update parametros_produtos set ") +
                         atribuicoes.join(QStringLiteral(", ")) + QStringLiteral(" where estacao = :nEst"),
                     params);
}
