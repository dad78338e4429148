#pragma once

#include "fiscal/EstadoGerenciadorCte.h"
#include "fiscal/TransmissaoCte.h"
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
    // The way to the CT-e authority, asked for when an action runs (the settings as they stand).
    std::function<cte::TAutoridadeCte()> autoridade;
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
    void TransmitirClick();
    void CancelarCteClick();
    void ConsultaSefazClick();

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
    cte::TAutoridadeCte Autoridade() const;
    void Informa(const cte::TResultadoCte& r);

    tulvar::db::Connection& c_;
    TAmbienteGerenciadorCte a_;
    bool mostrada_ = false;
};

// The list's statement: the shown and state columns of the period's CT-e, never the documents.
QString SqlListaCte();

extern TFrmGerenciarCte* FrmGerenciarCte;
