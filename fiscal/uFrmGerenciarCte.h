#pragma once

#include "fiscal/EstadoGerenciadorCte.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QDateEdit;
class QPushButton;
class QTableWidget;

// What the manager takes from the main window.
struct TAmbienteGerenciadorCte {
    std::function<QDate()> hoje;                // default: the program's date
    std::function<void()> emitir;               // "Emitir": the editor for a new CT-e
    std::function<void(qint64 numero)> abreCte; // the editor on a CT-e of the list
    // The folder chosen for a file, empty when given up; default: the folder dialog.
    std::function<QString(const QString& titulo)> escolhePasta;
};

// "Gerenciamento de Cte (Conhecimento de Transporte eletrônico)": the CT-e of a period, each
// row coloured by its status, opened in the editor.
class TFrmGerenciarCte : public QWidget {
    Q_OBJECT
public:
    TFrmGerenciarCte(tulvar::db::Connection& c, TAmbienteGerenciadorCte a, QWidget* parent = nullptr);
    ~TFrmGerenciarCte() override;

    // The period read again, the cursor kept on the CT-e it stood on.
    void AtualizaLista();
    std::optional<qint64> NumeroAtual() const;
    void IncluirClick();
    void EditarCte();
    void ExportarXmlClick();
    void PreVisualizarClick();
    void ImprimirDacteClick();
    void SalvarPdfClick();

    QDateEdit* de = nullptr;
    QDateEdit* ate = nullptr;
    QTableWidget* grade = nullptr;
    QPushButton* incluir = nullptr; // "Emitir"
    QPushButton* Transmitir = nullptr;
    QPushButton* SalvarPdf = nullptr;
    QPushButton* ImprimirDacte = nullptr;
    QPushButton* PreVisualizar = nullptr;
    QPushButton* ConsultaSefaz = nullptr;
    QPushButton* ExportarXml = nullptr;
    QPushButton* CancelarCte = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void MontaJanela();
    void Carrega(std::optional<qint64> manter);
    void LinhaMudou();
    QPushButton* Botao(cte::BotaoCte b) const;

    tulvar::db::Connection& c_;
    TAmbienteGerenciadorCte a_;
    bool mostrada_ = false;
    // The status-bound actions that exist (by cte::BotaoCte): the transmission and the
    // cancellation are not built yet, so their buttons stay off whatever the row allows.
    cte::EstadoBotoesCte acoes_{true, true, false, true, false};
};

// The list's statement: the shown and state columns of the period's CT-e, never the documents.
QString SqlListaCte();

extern TFrmGerenciarCte* FrmGerenciarCte;
