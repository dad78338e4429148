/*
 * Prints a sale's delivery label from a work table in the database. ImprimeEtiqueta rebuilds the
 * station's table, binds its rows to the template, fills the parameters from the sale, the
 * customer's row and the clock, and prints, all inside one ImprimirNaImpressora call. The station
 * number is part of the table's name, so two stations do not overwrite each other's rows. The data
 * view, fields and parameters are matched by plain strings, so a name changed in ModeloEtiqueta
 * has to change in the filling code too.
 */
#include "printing/EtiquetaEntrega.h"

#include "platform/core/Clock.h"
#include "platform/print/PrinterRegistry.h"
#include "platform/report/Render.h"
#include "shell/funcoes_impressoras.h"
#include "shell/funcoes_texto.h"

namespace tulvar::printing {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The name is built here for creating, filling and reading alike. It is joined into the SQL
// because an identifier cannot be a bound parameter.
QString Tabela(int estacao) {
    return db::stationTable(S("TMP"), QString::number(estacao));
}

report::Element Texto(const report::Expr& e, double x, double y, double w, double h, double pt,
                      report::Align a = report::Align::Left) {
    return report::text(e, x, y, w, h).font(report::arial(pt, true)).align(a);
}

} // namespace

void PreparaTabelaEtiqueta(db::Connection& c, int estacao, qint64 numero) {
    const QString t = Tabela(estacao);
    // The rebuild clears the rows of the station's previous label and restarts the serial PK.
    c.exec(S("DROP TABLE IF EXISTS ") + t);
    c.exec(S("CREATE TABLE ") + t +
           S(" (PK SERIAL, CODIGO BIGINT, NOME VARCHAR(60), QTD NUMERIC(14,2), VALOR NUMERIC(14,2))"));
    // The serial PK numbers the rows as they are inserted, so reading back by pk gives the
    // products in the sale's order and then the services from the second INSERT. Swapping the two
    // statements would swap the groups on the label.
    c.exec(S("INSERT INTO ") + t +
               S(" (CODIGO, NOME, QTD, VALOR) SELECT CODIGO_PRODUTO, NOME_PRODUTO, QTD, VALOR_TOTAL FROM "
                 "VENDAS2 WHERE NUMERO = :pNum ORDER BY PK"),
           {{S("pNum"), numero}});
    c.exec(S("INSERT INTO ") + t +
               S(" (CODIGO, NOME, QTD, VALOR) SELECT CODIGO_SERVICO, SERVICO, QTD, VALOR_TOTAL FROM VENDAS6 "
                 "WHERE NUMERO = :pNum ORDER BY PK"),
           {{S("pNum"), numero}});
}

report::Report ModeloEtiqueta() {
    using namespace report;
    Report r(S("balcaoCupom1"));
    PageLayout& p = r.addPage(PageSize::mm(111, 24));
    p.margins = {0, 0, 0, 0};
    // The left part stays with the shop; the right part goes with the goods.
    Band topo(13, S("Cabecalho"));
    Element b1 = barcode(Symbology::Interleaved2of5, param(S("pCodigoBarra1")), 2, 0.5, 50, 7.4).withText();
    topo << b1.named(S("codigoBarra1"));
    topo << Texto(var(Variable::TimeLong), 2, 8, 50, 1.8, 5, Align::Center);
    topo << Texto(param(S("PCodigo")) + lit(S(" - ")) + param(S("PCliente")), 2, 9.6, 52, 1.8, 5);
    topo << Texto(param(S("PTelEmp")), 2, 11.2, 52, 1.8, 5);
    topo << Texto(var(Variable::TimeLong), 57, 0.5, 16, 2.5, 6);
    topo << Texto(param(S("PDia")), 74, 0.5, 5, 2.5, 6) << Texto(param(S("PMes")), 79, 0.5, 5, 2.5, 6)
         << Texto(param(S("PAno")), 84, 0.5, 8, 2.5, 6);
    topo << Texto(param(S("pTOTAL")), 92, 0.5, 18, 2.5, 7, Align::Right);
    topo << Texto(param(S("PCodigo")) + lit(S("-")) + param(S("PCliente")), 57, 3.2, 53, 2.5, 6);
    Element b2 = barcode(Symbology::Interleaved2of5, param(S("pCodigoBarra2")), 57, 6, 50, 6.5).withText();
    topo << b2.named(S("codigoBarra2"));
    p.add(topo);
    DataBand itens(S("codigoBarras"));
    // The header takes 13 of the label's 24 mm, which leaves 11 mm: room for four whole lines of
    // 2.5.
    Band linha(2.5, S("Itens"));
    // Field names are in lower case because PostgreSQL folds the unquoted column names of the
    // CREATE TABLE.
    linha << Texto(field(S("nome")), 57, 0, 33, 2.5, 5)
          << Texto(calc([](const Context& c) {
                       const std::optional<Decimal> q = c.decimal(S("qtd"));
                       return q ? Quantidade(*q) : QString();
                   }),
                   90, 0, 7, 2.5, 5, Align::Right)
          << Texto(field(S("valor"), Format::number(S("#,##0.00"))), 97, 0, 13, 2.5, 5, Align::Right);
    itens.withDetail(linha);
    p.add(itens);
    return r;
}

void ImprimeEtiqueta(const TContextoImpressao& k) {
    const TVendaImpressa& v = *k.venda;
    db::Connection& c = *k.conexao;
    const QString impressora = k.Param->text(S("impressora_etiqueta")).trimmed();
    ImprimirNaImpressora(impressora, [&] {
        // The table must be filled before the query below reads it for the report.
        PreparaTabelaEtiqueta(c, k.ambiente->estacao, v.numero);
        report::Report r = ModeloEtiqueta();
        r.bind(S("codigoBarras"),
               c.exec(S("SELECT * FROM ") + Tabela(k.ambiente->estacao) + S(" ORDER BY pk")));
        // Both halves carry the same number, so the part with the goods can be matched to the one
        // the shop keeps.
        const QString protocolo = v.numero_protocolo ? QString::number(*v.numero_protocolo) : QString();
        r.setParam(S("pCodigoBarra1"), protocolo);
        r.setParam(S("pCodigoBarra2"), protocolo);
        r.setParam(S("pTOTAL"), Dinheiro(v.total));
        bool ok = false;
        // A customer code that is not a number becomes -1, so the query still runs with a valid
        // bigint.
        const qint64 cod = v.codigo_cliente.trimmed().toLongLong(&ok);
        const db::Result cli = c.exec(
            S("select codigo::text as codigo, nome, endereco, telefone, nome_cidade, bairro from clientes "
              "where codigo = :nCod"),
            {{S("nCod"), ok ? cod : qint64(-1)}});
        // Without a customer row each column reads as empty text and the label is still printed.
        auto t = [&](const char* col) { return cli.isEmpty() ? QString() : cli.text(0, S(col)); };
        r.setParam(S("PCliente"), t("nome"));
        r.setParam(S("PCodigo"), t("codigo"));
        r.setParam(S("PTelefone"), t("telefone"));
        r.setParam(S("PEndereco"), t("endereco"));
        r.setParam(S("PBairro"), t("bairro"));
        r.setParam(S("PCidade"), t("nome_cidade"));
        // The clock is read once, so day, month and year belong to the same moment even around
        // midnight.
        const QDateTime agora = Clock::now();
        r.setParam(S("PHoraEntrada"), Hora(agora.time()));
        r.setParam(S("PTelEmp"), S("Fone: ") + k.ambiente->emitente.value(S("emitente_telefone")));
        r.setParam(S("PDia"), StrZero(agora.date().day(), 2));
        r.setParam(S("PMes"), StrZero(agora.date().month(), 2));
        r.setParam(S("PAno"), StrZero(agora.date().year(), 4));
        // Without a label printer the label goes to the program's default printer.
        report::printDirect(r, impressora.isEmpty() ? print::PrinterRegistry::instance().defaultPrinter()
                                                    : impressora);
    });
}

} // namespace tulvar::printing
