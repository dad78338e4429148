#pragma once

// The customer record sheet: the register data a shop checks before selling on credit and the
// summary of the customer's open installments, as a one-page report.

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QString>

#include <memory>

class QWidget;

// The summary of the customer's open installments (`recebido` = "N") on a given day. An
// installment due that day is overdue by 0 days; the average delay is the total of days overdue
// divided by the overdue count as whole numbers (truncated), 0 without overdue installments.
struct TResumoPrestacoes {
    qint64 qtd_vencidas = 0;
    tulvar::Decimal valor_vencido;
    qint64 dias = 0;
    qint64 qtd_vencer = 0;
    tulvar::Decimal valor_vencer;
    qint64 media_dias_atraso = 0;
};

class TRelFichaCliente {
public:
    explicit TRelFichaCliente(tulvar::db::Connection& conexao);

    // The customer query (one row of `clientes`) and the summary query, as the sheet runs them.
    static QString SqlCliente();
    static QString SqlResumo();

    // Opens both queries for the customer, the summary as of `hoje`. Database errors reach the
    // caller and leave the queries as they were.
    void AbreConsultas(qint64 CodigoCliente, const QDate& hoje);
    // The summary read from the open summary query (zeros for empty sums).
    TResumoPrestacoes Resumo() const;

    // The report over the open queries, with its parameters set (`pEmpresa` the company name,
    // `pCabecalho` "Consulta Cadastro Cliente", `pObs` empty).
    tulvar::report::Report& RvProject(const QString& NomeEmpresa);

    // Closes both queries.
    void FechaConsultas();

    const tulvar::db::Result& Tabela() const { return Tabela_; }
    const tulvar::db::Result& Tabela2() const { return Tabela2_; }

private:
    tulvar::db::Connection& conexao_;
    tulvar::db::Result Tabela_;
    tulvar::db::Result Tabela2_;
    std::unique_ptr<tulvar::report::Report> report_;
};

// The definition of the sheet's report (views "DataView1" over the customer, "DataView2" over
// the summary).
tulvar::report::Report RelatorioConsultaCadastroCliente();

// `TFrmMenu.ConsultaCadastroCliente`: reads the customer and the summary of today, then runs
// the report through the output dialog (preview, printer or PDF). A database error is shown in
// the error box and nothing is printed. Returns when the report was output or cancelled.
void ConsultaCadastroCliente(tulvar::db::Connection& conexao, qint64 CodigoCliente,
                             const QString& NomeEmpresa, QWidget* parent = nullptr);
