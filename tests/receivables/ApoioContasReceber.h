/*
 * Resets the receivables tables and fills them with rows whose keys, dates and amounts a test can
 * count on. insereContasReceber writes sellers, customers, sales, departments and fixed revenues
 * first, then the installments that point at them, and returns a ParcelasContas holding the
 * database key each short name received. A test hands its query result to nomes, which turns those
 * keys back into names, so an expectation reads "L1", "L3" instead of generated numbers. The date
 * constant and the March period go with these rows; neither sets the clock or touches the
 * database.
 */
#pragma once

// The receivables report's fixture: four customers in two states with their districts, sellers,
// credit-bureau flags and messages, two sales, fixed revenues of two departments, and nine
// installments due around 5 March 2026 (the program's date), one of them settled.

#include "platform/core/Clock.h"
#include "receivables/ConsultasContasReceber.h"
#include "tests/support/ConstrutoresRelatorios.h"

#include <QDate>
#include <QMap>
#include <QStringList>

namespace tulvar::test {

// L3 falls due exactly on this day, while L1, L4 and L9 are open and already past due. Moving the
// date changes which installments count as overdue.
inline const QDate kHojeContas(2026, 3, 5);

// The installments by their name in the tests ("L1" … "L9").
struct ParcelasContas {
    // Short name to the key insereParcela returned. Names must stay distinct, since inserting a
    // name again would replace its key.
    QMap<QString, qint64> lancamento;
    // The names of a result's rows, in its order.
    QStringList nomes(const db::Result& r) const {
        // A reverse lookup by value. A row whose key is not in the map becomes "?", so an
        // unexpected row keeps its place in the list and shows up in the comparison.
        QStringList l;
        for (int i = 0; i < r.rows(); ++i)
            l << lancamento.key(r.integerOr(i, QStringLiteral("lancamento"), 0), QStringLiteral("?"));
        return l;
    }
};

// Wipes the tables first, so rows a test added earlier to them do not survive this call.
inline ParcelasContas insereContasReceber(db::Connection& c) {
    limpaTabelasClientes(c);
    c.execBatch(QStringLiteral("DELETE FROM receitasfixas; DELETE FROM departamentos; DELETE FROM vendas1;"));
    insereVendedor(c, 1, QStringLiteral("CARLOS"));
    insereVendedor(c, 2, QStringLiteral("DORA"));
    insereVendedor(c, 3, QStringLiteral("EVA"));
    // The codes must run 1, 2, 3… in array order, because the installments below find their
    // customer by position. Customer 3 has no flag at all (nullptr), which differs from "N";
    // customer 4 has seller 0 and an empty seller name. Seller 3 is left without customers.
    const struct {
        int codigo;
        const char *nome, *bairro, *uf, *cidade, *spc, *mensagem;
        int vendedor;
        const char* nomeVendedor;
    } clientes[] = {
        {1, "ANA LIMA", "CENTRO", "SP", "CAMPINAS", "N", "LIGAR ANTES DAS 10H", 1, "CARLOS"},
        {2, "BRUNO COSTA", "VILA NOVA", "SP", "SAO PAULO", "S", "", 2, "DORA"},
        {3, "CARLA DIAS", "ALTO", "MG", "BELO HORIZONTE", nullptr, "COBRAR NA LOJA", 1, "CARLOS"},
        {4, "DAVI", "CENTRO", "SP", "CAMPINAS", "N", "", 0, ""},
    };
    // The code is pasted into each phone, address and document, so a value found in a report tells
    // whose it is: customer 2 gets "RUA 2", number "12" and mobile "(19)99999-0002". The null flag
    // is passed as an invalid QVariant.
    for (const auto& k : clientes)
        insereCliente(c, k.codigo, QString::fromUtf8(k.nome),
                      {{QStringLiteral("bairro"), QString::fromUtf8(k.bairro)},
                       {QStringLiteral("nome_estado"), QString::fromUtf8(k.uf)},
                       {QStringLiteral("nome_cidade"), QString::fromUtf8(k.cidade)},
                       {QStringLiteral("spc"), k.spc ? QVariant(QString::fromUtf8(k.spc)) : QVariant()},
                       {QStringLiteral("receber"), QString::fromUtf8(k.mensagem)},
                       {QStringLiteral("vincula_vendedor"), k.vendedor},
                       {QStringLiteral("nome_vendedor"), QString::fromUtf8(k.nomeVendedor)},
                       {QStringLiteral("telefone"), QStringLiteral("(19)3333-000%1").arg(k.codigo)},
                       {QStringLiteral("telefone_empresa"), QStringLiteral("(19)3222-000%1").arg(k.codigo)},
                       {QStringLiteral("celular"), QStringLiteral("(19)99999-000%1").arg(k.codigo)},
                       {QStringLiteral("endereco"), QStringLiteral("RUA %1").arg(k.codigo)},
                       {QStringLiteral("numero"), QStringLiteral("1%1").arg(k.codigo)},
                       {QStringLiteral("cpf"), QStringLiteral("111.222.333-0%1").arg(k.codigo)},
                       {QStringLiteral("cep"), QStringLiteral("13000-00%1").arg(k.codigo)}});
    // Sale 500 carries a description and sale 501 none.
    insereLinha(c, QStringLiteral("vendas1"),
                {{QStringLiteral("numero"), 500},
                 {QStringLiteral("documento"), 500},
                 {QStringLiteral("descricao"), QStringLiteral("3X CARTAO")}});
    insereLinha(c, QStringLiteral("vendas1"),
                {{QStringLiteral("numero"), 501}, {QStringLiteral("documento"), 501}});
    // std::pair deduces const char* for both names; the literals have different lengths and could
    // not share one list as arrays.
    for (const auto& [codigo, nome] : {std::pair{10, "ACADEMIA"}, std::pair{20, "ESCOLA"}})
        insereLinha(c, QStringLiteral("departamentos"),
                    {{QStringLiteral("codigo"), codigo}, {QStringLiteral("nome"), QString::fromUtf8(nome)}});
    // Department 10 has an active and an inactive revenue, department 20 an active one.
    for (const auto& [id, depto, ativo] :
         {std::tuple{1, 10, "S"}, std::tuple{2, 10, "N"}, std::tuple{3, 20, "S"}})
        insereLinha(c, QStringLiteral("receitasfixas"),
                    {{QStringLiteral("id"), id},
                     {QStringLiteral("codigo_departamento"), depto},
                     {QStringLiteral("ativo"), QString::fromUtf8(ativo)}});
    // L1, L2, L3 and L7 hang on a sale, L4 to L6 on a fixed revenue, L8 and L9 on neither (the
    // empty braces are null values). The open ones due in March add up to 560.00; the settled L7
    // would lift that to 1559.00, so counting it by mistake is plain to see.
    const struct {
        const char* nome;
        int cliente;
        const char* valor;
        QDate vencimento, emissao;
        int documento;
        const char* abc;
        QVariant venda, receita;
        const char* recebido;
    } parcelas[] = {
        {"L1", 1, "100.00", {2026, 3, 1}, {2026, 2, 1}, 500, "A", 500, {}, "N"},
        {"L2", 1, "50.00", {2026, 3, 10}, {2026, 2, 1}, 500, "B", 500, {}, "N"},
        {"L3", 2, "200.00", {2026, 3, 5}, {2026, 2, 15}, 501, "A", 501, {}, "N"},
        {"L4", 3, "80.00", {2026, 3, 3}, {2026, 1, 20}, 900, "1", {}, 1, "N"},
        {"L5", 3, "70.00", {2026, 3, 20}, {2026, 3, 1}, 901, "1", {}, 2, "N"},
        {"L6", 4, "60.00", {2026, 3, 15}, {2026, 3, 2}, 902, "1", {}, 3, "N"},
        {"L7", 1, "999.00", {2026, 3, 2}, {2026, 2, 1}, 500, "C", 500, {}, "S"},
        {"L8", 4, "30.00", {2026, 4, 10}, {2026, 3, 3}, 903, "A", {}, {}, "N"},
        {"L9", 2, "40.00", {2026, 2, 20}, {2026, 1, 20}, 904, "A", {}, {}, "N"},
    };
    ParcelasContas p;
    for (const auto& k : parcelas) {
        // The installment keeps its own copy of the customer's name: L4 belongs to customer 3, so
        // it takes clientes[2], "CARLA DIAS".
        const QString nomeCliente = QString::fromUtf8(clientes[k.cliente - 1].nome);
        p.lancamento.insert(QString::fromUtf8(k.nome),
                            insereParcela(c, k.cliente, dec(k.valor), k.vencimento,
                                          {{QStringLiteral("nome_cliente"), nomeCliente},
                                           {QStringLiteral("emissao"), k.emissao},
                                           {QStringLiteral("documento"), k.documento},
                                           {QStringLiteral("abc"), QString::fromUtf8(k.abc)},
                                           {QStringLiteral("documento_vendas"), k.venda},
                                           {QStringLiteral("id_receitafixa"), k.receita},
                                           {QStringLiteral("historico"), QStringLiteral("CREDIARIO")},
                                           {QStringLiteral("recebido"), QString::fromUtf8(k.recebido)}}));
    }
    return p;
}

// The due dates of March 2026.
inline parties::Periodo marcoContas() {
    // L1 to L7 fall due inside this period; L8 (10 April) and L9 (20 February) lie on either side
    // of it.
    return {QDate(2026, 3, 1), QDate(2026, 3, 31)};
}

} // namespace tulvar::test
