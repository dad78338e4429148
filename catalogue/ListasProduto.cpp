#include "catalogue/ListasProduto.h"

using tulvar::db::Connection;
using tulvar::db::Result;

Result ListaGrupos(Connection& conexao) {
    return conexao.exec(QStringLiteral("select * from grupo"));
}

Result ListaSubgrupos(Connection& conexao) {
    return conexao.exec(QStringLiteral("select * from subgrupo"));
}

Result ListaMarcas(Connection& conexao) {
    return conexao.exec(QStringLiteral("select * from marca order by nome"));
}

Result ListaDepartamentos(Connection& conexao) {
    return conexao.exec(QStringLiteral("select * from departamentos order by nome"));
}

Result ListaGeneros(Connection& conexao) {
    return conexao.exec(QStringLiteral("select codigo, nome from genero"));
}

Result ListaVasilhames(Connection& conexao) {
    return conexao.exec(QStringLiteral(
        "select codigo, codigo || ' - ' || coalesce(nome, '') as nome from produto_vasilhame"));
}

Result ListaUnidades(Connection& conexao) {
    return conexao.exec(QStringLiteral("select * from unidade_medida"));
}

Result ListaTamanhos(Connection& conexao) {
    return conexao.exec(QStringLiteral("select * from  tamanhos"));
}

Result ListaCores(Connection& conexao) {
    return conexao.exec(QStringLiteral("select * from  cores"));
}
