#pragma once

#include "fiscal/ArquivosEnvioXml.h"
#include "parties/JanelaRelatorio.h"

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QTableView;
class TCampoCodigoNome;
class TFrmMenu;

namespace tulvar::ui {
class ResultModel;
}

// The window that zips a period's fiscal XML files of one kind and mails them, typically to the
// accountant: one class for the four kinds, its differences taken from the member's data
// (fiscal/MembrosEnvioXml.h). The list follows the period, the status and the customer; the main
// button writes the files, builds the archive and hands it to the main window's mail sending. The
// NF-e and SAT windows also run unattended for last month (EnviarSemClicarNoBotao).
class TFrmEnviaXmls : public TJanelaRelatorio {
    Q_OBJECT
public:
    TFrmEnviaXmls(TTipoEnvioXml tipo, TFrmMenu& menu, QWidget* parent = nullptr);
    ~TFrmEnviaXmls() override;

    const TMembroEnvioXml& membro() const { return membro_; }
    // The designed size, which the main window's client area gives its frame on opening: the
    // layout's own hint is narrower than the list's columns.
    QSize sizeHint() const override;

    QLabel* cabecalho = nullptr;
    QComboBox* status = nullptr;
    TCampoCodigoNome* cliente = nullptr;
    QLineEdit* edtEmail = nullptr;
    QTableView* lista = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;
    QPushButton* btnExportar = nullptr; // SAT only

    // The list again for the period, status and customer shown (nothing while a date is missing).
    void CarregaLista();
    int linhasLista() const { return chaves_.size(); }
    // The period text of the dates shown ("01112018ate_30112018").
    QString Periodo() const;

    // The main button.
    void ConfirmarClick();
    // The same without the user: no box, no question, no compose window; the reason of a false goes
    // to the main window's messages. True when the archive was made and handed to the mail sending;
    // `concluido` then learns whether the mail went.
    bool EnviarSemClicarNoBotao(std::function<void(bool enviado)> concluido = {});
    // "Exportar Xmls" (SAT).
    void btnExportarClick();

protected:
    void teclaEsc() override;
    bool enterAvanca(QWidget* w) const override;

private:
    bool Executa(bool semUsuario, std::function<void(bool)> concluido);
    void Avisa(bool semUsuario, const QString& texto, QWidget* foco = nullptr);
    QString PastaRaiz() const;

    const TMembroEnvioXml& membro_;
    TFrmMenu& menu_;
    tulvar::ui::ResultModel* modelo_ = nullptr;
    QList<TChaveXml> chaves_;
    bool porLancado_ = false;
};

// The windows of the four menu items.
extern TFrmEnviaXmls* FrmEnvioXmlNfeEmail;
extern TFrmEnviaXmls* FrmEnviaXmlsSat;
extern TFrmEnviaXmls* FrmEnviaXmlsNFCe;
extern TFrmEnviaXmls* FrmEnviaXmlsCTe;

// The monthly job of the main window's timers (1 SAT, 2 NF-e): a new window of the kind, shown,
// set to the period, "Todas" and the recipients, sent without its button and closed when the
// mailing was handed over; left open for the user otherwise.
bool EnviaXmlMensal(TFrmMenu& menu, int nome, const QDate& de, const QDate& ate, const QString& emails,
                    std::function<void(bool enviado)> concluido);
