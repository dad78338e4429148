/*
 * Prepares a test database, a fixed clock and the company's data for the sale printing, then runs
 * that printing in pieces or as a whole. A test writes the settings with Parametros(), books a
 * sale built by Venda(), and either gives its number to ContextoTeste to call one layout directly
 * or to BancadaImpressao, whose Tela() and Manutencao() go through ImprimirVenda with scripted
 * prompts. Settings have to be written before a ContextoTeste is built, because its constructor
 * opens the station's row. The paper ends in files and the outside calls in ImpressaoGravada,
 * where the test reads both.
 */
#pragma once

// The fixture of the sale printing's tests: a database of the test's own, station 1's sale
// settings with every printing choice off, and booked sales written as the booking writes them.

#include "platform/core/Clock.h"
#include "platform/print/PrinterRegistry.h"
#include "pos/GanchoImpressaoVenda.h"
#include "printing/ContextoImpressao.h"
#include "printing/DespachoImpressao.h"
#include "tests/printing/ImpressaoGravada.h"
#include "tests/support/PaperFile.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VendaLancada.h"

#include <QDateTime>
#include <QFile>
#include <QPair>
#include <QTemporaryDir>

namespace tulvar::test {

// Not every value here means "off": the print questions for cash and credit sales and the payment
// forms are "S", and Tela() relies on the question being asked for both kinds. Some columns hold
// true or false and others the letters "S" and "N", so an override has to use the form its column
// has here. The second printer stays blank until a test names one.
inline QVariantMap ParametrosImpressaoNeutros() {
    return {{QStringLiteral("impressora"), QStringLiteral("04 - Generico")},
            {QStringLiteral("porta"), QStringLiteral("01")},
            {QStringLiteral("outra_impressora"), QString()},
            {QStringLiteral("numero_vias"), 1},
            {QStringLiteral("numero_linhas_pular"), 0},
            {QStringLiteral("pergunta_imprimir_segunda_via"), false},
            {QStringLiteral("segunda_via_pedido"), false},
            {QStringLiteral("pergunta_botao_imprimir_vista"), QStringLiteral("S")},
            {QStringLiteral("pergunta_botao_imprimir_prazo"), QStringLiteral("S")},
            {QStringLiteral("imprimir_localizacao_produtos"), QStringLiteral("N")},
            {QStringLiteral("imprimir_chamada"), false},
            {QStringLiteral("imprimir_etiqueta"), QStringLiteral("N")},
            {QStringLiteral("seta_impressora_padrao"), false},
            {QStringLiteral("imprimir_formas_pagto"), QStringLiteral("S")},
            {QStringLiteral("imprimir_promissoria_generica"), QStringLiteral("N")},
            {QStringLiteral("cortar_papel"), QStringLiteral("N")},
            {QStringLiteral("imprimir_parcelas_cartao"), false},
            {QStringLiteral("imprimir_parcelas_cheque"), false},
            {QStringLiteral("imprimir_vale_troca"), QStringLiteral("N")},
            {QStringLiteral("mensagem1"), QString()},
            {QStringLiteral("mensagem2"), QString()},
            {QStringLiteral("mensagem3"), QString()},
            {QStringLiteral("mensagem4"), QString()}};
}

// Each instance owns its database, so rows written by one test don't reach another. The clock is
// different: it is set through static calls, so two fixtures alive at once would share it and the
// first one destroyed would release it for both.
struct ApoioImpressao {
    TestDatabase db;
    // Bound to the connection inside `db`, so `db` has to stay declared above it; members are
    // initialised in declaration order.
    db::Connection& c = db.conn();
    printing::TAmbienteImpressao ambiente;
    qint64 produto = 501;
    qint64 produto2 = 502;
    // Zero until the constructor inserts the customer and keeps the code it got; Venda() puts this
    // value in the header.
    qint64 cliente = 0;

    ApoioImpressao() {
        // Fixed before anything is inserted or printed, so that a moment taken from the clock is
        // the same on each run. Venda() is dated the same day at 9:28:00, two minutes and fifteen
        // seconds earlier, which keeps the time of the sale and the time of the printing apart on
        // paper.
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 30, 15)));
        ambiente.estacao = 1;
        ambiente.empresa.NomeEmpresa = QStringLiteral("LOJA MODELO");
        ambiente.empresa.DadosAdicionais.EndEmpresa = QStringLiteral("RUA DAS FLORES, 100");
        ambiente.empresa.DadosAdicionais.TelefoneEmpresa = QStringLiteral("(11) 3333-4444");
        ambiente.empresa.DadosAdicionais.CgcEmpresa = QStringLiteral("12.345.678/0001-90");
        // `base` is still empty here, so this writes the neutral settings alone. A test that fills
        // `base` later has to call Parametros() again, since changing the map doesn't touch the
        // table.
        Parametros({});
        DefineParametrosEstacao(c, QStringLiteral("parametros_caixa"), 1,
                                {{QStringLiteral("extrato_cliente"), QStringLiteral("N")}});
        // Leaves no points programme in the database although the customer below carries 120
        // points; a test that needs a programme inserts its own row.
        c.exec(QStringLiteral("delete from programa_pontos"));
        InsereProduto(c, produto, QStringLiteral("CANETA AZUL"),
                      {{QStringLiteral("localizacao"), QStringLiteral("A1")}});
        InsereProduto(c, produto2, QStringLiteral("CADERNO 96 FOLHAS"),
                      {{QStringLiteral("localizacao"), QStringLiteral("B2")}});
        // Venda() sells products only, so a test of a service line has to refer to code 7 itself.
        InsereLinha(c, QStringLiteral("servicos"),
                    {{QStringLiteral("codigo"), 7}, {QStringLiteral("nome"), QStringLiteral("MONTAGEM")}});
        cliente = InsereCliente(c, QStringLiteral("MARIA DA SILVA"),
                                {{QStringLiteral("cpf"), QStringLiteral("123.456.789-09")},
                                 {QStringLiteral("pessoa"), QStringLiteral("F")},
                                 {QStringLiteral("endereco"), QStringLiteral("AV. BRASIL")},
                                 {QStringLiteral("numero"), QStringLiteral("45")},
                                 {QStringLiteral("bairro"), QStringLiteral("CENTRO")},
                                 {QStringLiteral("nome_cidade"), QStringLiteral("CAMPINAS")},
                                 {QStringLiteral("nome_estado"), QStringLiteral("SP")},
                                 {QStringLiteral("cep"), QStringLiteral("13000-000")},
                                 {QStringLiteral("telefone"), QStringLiteral("(19) 9999-0000")},
                                 {QStringLiteral("pontos"), 120}});
    }
    // Gives the clock back, so that a later test in the same program doesn't inherit the fixed
    // moment.
    ~ApoioImpressao() { Clock::release(); }

    // What every call of Parametros() starts from, over the neutral settings.
    QVariantMap base;

    // Station 1's sale settings: the neutral ones and `base` with `outras` over them.
    void Parametros(const QVariantMap& outras) {
        // The later map wins at each step: the neutral values, then `base`, then `outras`. With
        // numero_vias at 2 in `base` and 3 in `outras`, 3 is stored; the next call without that
        // key stores 2 again, because nothing from an earlier `outras` is kept.
        DefineParametrosEstacao(c, QStringLiteral("parametros_venda"), 1,
                                Junta(Junta(ParametrosImpressaoNeutros(), base), outras));
    }

    // A cash order of two items, with `cabecalho` over its header.
    VendaLancada Venda(const QVariantMap& cabecalho = {}) const {
        VendaLancada v;
        // The amounts agree with each other: items of 5.00 and 30.00 make the total of 35.00, and
        // 50.00 in cash leaves 15.00 of change. Nothing is recalculated when `cabecalho` replaces
        // one of them, so a test that changes the total or a payment has to supply the matching
        // change too.
        v.cabecalho = Junta({{QStringLiteral("np"), QStringLiteral("P")},
                             {QStringLiteral("tipo"), QStringLiteral("V")},
                             {QStringLiteral("documento"), 1234},
                             {QStringLiteral("emissao"), QDate(2026, 3, 10)},
                             {QStringLiteral("hora"), QTime(9, 28, 0)},
                             {QStringLiteral("codigo_vendedor"), 3},
                             {QStringLiteral("nome_vendedor"), QStringLiteral("JOAO  ")},
                             {QStringLiteral("codigo_cliente"), cliente},
                             {QStringLiteral("nome_cliente"), QStringLiteral("MARIA DA SILVA")},
                             {QStringLiteral("descricao_outros"), QStringLiteral("Outros")},
                             {QStringLiteral("desconto"), 0},
                             {QStringLiteral("juros"), 0},
                             {QStringLiteral("total"), QStringLiteral("35.00")},
                             {QStringLiteral("dinheiro"), QStringLiteral("50.00")},
                             {QStringLiteral("cheque_bom"), 0},
                             {QStringLiteral("cheque_pre"), 0},
                             {QStringLiteral("cartao"), 0},
                             {QStringLiteral("ticket"), 0},
                             {QStringLiteral("outros"), 0},
                             {QStringLiteral("troco"), QStringLiteral("15.00")},
                             {QStringLiteral("boleto"), QStringLiteral("N")}},
                            cabecalho);
        // Replacing this list doesn't alter the header's total; 2 x 2.50 and 2 x 15.00 are what
        // make up its 35.00.
        v.itens = {Item(produto, QStringLiteral("CANETA AZUL"), QStringLiteral("2.50"), QStringLiteral("2"),
                        QStringLiteral("5.00")),
                   Item(produto2, QStringLiteral("CADERNO 96 FOLHAS"), QStringLiteral("15.00"),
                        QStringLiteral("2"), QStringLiteral("30.00"))};
        return v;
    }

    // The line total is taken as given and not worked out from price, quantity and discount, so
    // the caller keeps them consistent. Amounts travel as text with a decimal point, which avoids
    // binary rounding on the way to the database.
    static QVariantMap Item(qint64 produto, const QString& nome, const QString& un, const QString& qtd,
                            const QString& total, const QString& desconto = QStringLiteral("0")) {
        return {{QStringLiteral("codigo_produto"), produto},
                {QStringLiteral("nome_produto"), nome},
                {QStringLiteral("valor_un"), un},
                {QStringLiteral("qtd"), qtd},
                {QStringLiteral("desconto"), desconto},
                {QStringLiteral("valor_total"), total}};
    }
};

// One installment row with its value as text, as the item and header amounts are.
inline QVariantMap ParcelaTeste(const QDate& vencimento, const char* valor) {
    return {{QStringLiteral("vencimento"), vencimento},
            {QStringLiteral("valor"), QString::fromLatin1(valor)}};
}

// One printing's context as the dispatch prepares it, for the layouts and extras called alone.
struct ContextoTeste {
    // `k` points at `Param` and `venda` in this same object and at the fixture's connection and
    // environment. The fixture must therefore outlive it, and a copy would still point into the
    // object it was copied from.
    TParametros Param{QStringLiteral("Param")};
    printing::TVendaImpressa venda;
    printing::TContextoImpressao k;
    ContextoTeste(ApoioImpressao& f, qint64 numero,
                  printing::TCopiaImpressao copia = printing::TCopiaImpressao::TelaVenda) {
        // The station comes from the environment, which the fixture sets to 1, the same row that
        // Parametros() writes.
        Param.setSQL(QStringLiteral("SELECT * FROM parametros_venda WHERE estacao = :pEst"),
                     {{QStringLiteral("pEst"), f.ambiente.estacao}});
        Param.open(f.c);
        // The sale is read once, here, so rows changed after the construction don't show in
        // `venda`. It also has to come before the customer below, who is looked up by the code
        // found in it.
        venda = printing::LeVendaImpressa(f.c, numero);
        k.copia = copia;
        k.ambiente = &f.ambiente;
        k.conexao = &f.c;
        k.venda = &venda;
        k.Param = &Param;
        k.Clientes = printing::LeClienteImpresso(f.c, venda.codigo_cliente);
    }
};

using RespostasImpressao = QList<QPair<QString, ui::PromptAnswer>>;

// The fixture with its printers: "Padrao", the program's default printer, and a second printer
// named by the test (the settings' `outra_impressora`), both with a file for paper; the printing's
// outside entries recorded, the receipts printed for real.
struct BancadaImpressao : ApoioImpressao {
    PaperFile padrao{QStringLiteral("Padrao")};
    // Holds the second printer's paper and is removed with the bench. It is declared before the
    // constructor body needs it through PapelOutra().
    QTemporaryDir pasta;
    QString outra;
    ImpressaoGravada s;
    pos::TTelaImpressao tela;

    // Registers the second printer but doesn't put its name in the settings; a test that wants
    // printing to go there sets `outra_impressora` to the same name through Parametros().
    explicit BancadaImpressao(const QString& outraImpressora) : outra(outraImpressora) {
        print::PrinterRegistry::instance().addPrinter({outra, print::SinkKind::File, PapelOutra()});
        print::PrinterRegistry::instance().setDefaultPrinter(QStringLiteral("Padrao"));
        // Lets the recorded receipts also run the real printing, without which the paper files
        // would get nothing from them.
        s.imprimeBruto = true;
    }

    QString PapelOutra() const { return pasta.filePath(QStringLiteral("outra.prn")); }
    // A file that can't be opened, for instance because nothing was printed on it, gives the same
    // empty result as an empty one.
    QByteArray Outra() const {
        QFile arq(PapelOutra());
        return arq.open(QIODevice::ReadOnly) ? arq.readAll() : QByteArray();
    }

    // The booked sale printed from the sale screen with `tipo` as the screen's sale kind: the print
    // question (asked for a cash or a credit sale) answered Yes, then `depois` in order. What went
    // otherwise than scripted; nothing when all went as scripted.
    QStringList Tela(qint64 numero, const QString& tipo, const RespostasImpressao& depois = {}) {
        // `tela` belongs to the bench, so whatever a test sets in its other fields stays for the
        // next call; only the kind is replaced here.
        tela.tipo = tipo;
        ScriptedPrompts prompts;
        // Queued ahead of `depois` because it is the first question to appear. For another kind no
        // print question is scripted, so one that came up would be reported as a problem.
        if (tipo == QLatin1String("V") || tipo == QLatin1String("P"))
            prompts.expect(QStringLiteral("Imprimir A Venda ?"), ui::PromptAnswer::Yes);
        for (const auto& [texto, resposta] : depois)
            prompts.expect(texto, resposta);
        QStringList problemas;
        if (!printing::ImprimirVenda(printing::TCopiaImpressao::TelaVenda, c, ambiente, s, numero,
                                     QStringLiteral("P"), &tela))
            problemas << QStringLiteral("a impressão respondeu falso");
        return problemas + prompts.problems();
    }
    // The stored sale printed again from the sales list, the prompts answered as scripted.
    QStringList Manutencao(qint64 numero, const RespostasImpressao& respostas = {}) {
        ScriptedPrompts prompts;
        for (const auto& [texto, resposta] : respostas)
            prompts.expect(texto, resposta);
        // The answer of the printing is not looked at here, unlike in Tela(), so the returned list
        // speaks of the prompts alone. No screen is passed either, since this path starts from a
        // stored sale.
        printing::ImprimirVenda(printing::TCopiaImpressao::ManutencaoVendas, c, ambiente, s, numero);
        return prompts.problems();
    }
};

} // namespace tulvar::test
