#pragma once

#include "platform/db/Connection.h"
#include "platform/report/Report.h"
#include "quotes/ListagensCondicional.h"
#include "receivables/JanelaRelatorioReceber.h"

// The frame of the consignment report screens: the code box (a customer's unless the screen
// says otherwise) and the buttons of the report screens (receivables/JanelaRelatorioReceber.h),
// and the run of a report offered both ways.
class TJanelaRelatorioCondicional : public TJanelaRelatorioReceber {
    Q_OBJECT
public:
    TJanelaRelatorioCondicional(const QString& caption, QWidget* parent, tulvar::db::Connection* conexao);

    void confirmarClick();

protected:
    using Listagem = void (*)(tulvar::print::TextPrinter&, const tulvar::quotes::TCabecalhoCondicional&,
                              const tulvar::db::Result&);
    using Relatorio = tulvar::report::Report (*)();

    // The buttons under the screen's own boxes, "&Confirmar" running `roda`.
    void terminaRelatorio(int linha);
    // The screen's own run, between the button's "Aguarde..." and the cursor's return; false when
    // a check refused and left the cursor where it belongs.
    virtual bool roda() = 0;
    // Where the cursor returns after a run: the code box.
    virtual void focaInicio();
    // "Código: " + the code + three blanks + `rotulo` + ": " + the name.
    QString textoFiltro(const QString& rotulo) const;
    // The rows found, or "Nenhum Registro Encontrado!"; then the matrix question: the listing, or
    // the page report with `pEmpresa`, `pCabecalho` and `pObs` (none when `filtro` is empty).
    void imprime(const tulvar::db::Result& tabela, Listagem listagem, Relatorio relatorio,
                 const QString& filtro);
    // True, after "Nenhum Registro Encontrado!", when the query found no row.
    bool semRegistros(const tulvar::db::Result& tabela) const;
};
