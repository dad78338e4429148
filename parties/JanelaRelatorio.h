#pragma once

#include "catalogue/JanelaCatalogo.h"
#include "parties/ConsultasRelatorioClientes.h"
#include "platform/print/TextPrinter.h"
#include "platform/report/Report.h"

#include <QDate>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

// A report screen's "&Confirmar" while a report runs: it reads "Aguarde..." and is disabled, and
// reads "&Confirmar" and is enabled again however the run ends, an error included.
class TAguardeConfirmar {
public:
    explicit TAguardeConfirmar(QPushButton* botao);
    ~TAguardeConfirmar();
    TAguardeConfirmar(const TAguardeConfirmar&) = delete;
    TAguardeConfirmar& operator=(const TAguardeConfirmar&) = delete;

private:
    QPushButton* botao_;
    QString texto_;
};

// What the parties' small report screens share: the `de` and `ate` date boxes of those with a
// period, the company name,
// the listing printer, how a page report is output, and the matrix question.
class TJanelaRelatorio : public TJanelaCatalogo {
    Q_OBJECT
public:
    TJanelaRelatorio(const QString& caption, QWidget* parent, tulvar::db::Connection* conexao);

    QLineEdit* de = nullptr;
    QLineEdit* ate = nullptr;

    QString NomeEmpresa;
    tulvar::print::TextPrinter Impressora;
    // How a page report is output (the output dialog and the preview unless a test chose otherwise).
    std::function<void(tulvar::report::Report&)> Executa;

protected:
    // A masked date box "99/99/9999".
    QLineEdit* campoData(const QString& nome);
    // The date of a box; nothing while it is empty or not a date.
    std::optional<QDate> data(QLineEdit* e) const;
    // Both dates, or "Período Incorreto !" and the focus in the first box without one.
    std::optional<tulvar::parties::Periodo> periodo();
    // "Deseja Imprimir Na Impressora Matricial ?"
    bool perguntaMatricial() const;
    // `pEmpresa`, `pCabecalho` (the caption unless given) and `pObs`.
    void parametros(tulvar::report::Report& r, const QString& obs, const QString& cabecalho = {}) const;
};
