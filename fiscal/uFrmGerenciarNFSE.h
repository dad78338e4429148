#pragma once

// "Gerenciamento de Notas Fiscais de Serviço": the service invoices listed, and each driven
// through the NFS-e provider: the editor opened, the RPS transmitted, printed, made a PDF of,
// mailed and cancelled. The editor works on this window's settings row, provider and list, so the
// window stays open while the editor is.

#include "fiscal/AcoesNFSe.h"
#include "fiscal/RegistroNFSe.h"
#include "fiscal/uFrmEmitirNFSE.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/NFSe.h"
#include "platform/ui/ResultModel.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMovie;
class QPushButton;
class QTableView;
class TModeloLinhas;

// What the manager takes from the main window.
struct TAmbienteGerenciadorNFSe {
    int estacao = 1;
    std::function<QString()> codCidadeLoja; // the store's emitter municipality code
    QString pastaPrograma;                  // where "nfse-enderecos.csv" lies
    QString pastaCertificados;              // the station's A1 certificates
    QString arquivoRaizesConfiaveis;        // PEM of the municipality's roots; empty: the system's
    QString impressora;                     // "Imprimir RPS": empty the program's default
    int tempoTotalMs = 30000;               // the longest wait for the municipality's answer
    QString skin;
    std::function<QDate()> hoje;
    // The editor shown as a child of the main window (default: shown on its own).
    std::function<void(TFrmEmitirNFSE&)> mostraEditor;
    // The municipal text file dialog for a note (its number as first and last).
    std::function<void(qint64 numero)> abreArquivoTexto;
    // `TFrmMenu::EnviaEmail` with the attachments.
    std::function<void(const QString& destino, const QString& assunto, const QStringList& anexos)> enviaEmail;
};

class TFrmGerenciarNFSE : public QWidget {
    Q_OBJECT
public:
    TFrmGerenciarNFSE(tulvar::db::Connection& c, TAmbienteGerenciadorNFSe a, QWidget* parent = nullptr);
    ~TFrmGerenciarNFSE() override;

    // The members the editor works on.
    const nfse::TParametrosNFSe& parametros() const { return parametros_; }
    tulvar::fiscal::ProvedorNFSe* ACBrNFSe1() { return provedor_.get(); }
    void AtualizaLista();
    TFrmEmitirNFSE* Editor() const { return editor_; }

    void incluirClick();   // "Emitir"
    void abandonarClick(); // "Transmitir"
    void ImprimirClick();  // "Imprimir RPS"
    void alterarClick();   // "Gerar PDF"
    void cancelarClick();  // "Cancelar NFSE"
    void EnviarEmailClick();
    void EditaNota(qint64 numero); // the double click
    std::optional<qint64> NumeroAtual() const;
    QString StatusAtual() const;

    QPushButton* incluir = nullptr;
    QPushButton* abandonar = nullptr;
    QPushButton* alterar = nullptr;
    QPushButton* Imprimir = nullptr;
    QPushButton* ConsultaSefaz = nullptr;
    QPushButton* EnviarEmail = nullptr;
    QPushButton* cancelar = nullptr;
    QComboBox* pesquisapor = nullptr;
    QLineEdit* BuscarNfse = nullptr;
    QPushButton* BtnBuscarNFSE = nullptr;
    QTableView* grade = nullptr;
    QWidget* painelAguarde = nullptr;
    QLabel* lblAguarde = nullptr;
    QLabel* animacao = nullptr;
    QMovie* filme = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void FormShow();
    void LinhaMudou();
    TFrmEmitirNFSE* CriaEditor();
    void MostraAguarde(bool mostra);
    void Localiza(qint64 numero);
    std::array<QPushButton*, nfse::kBotoesNFSe> Botoes() const;

    tulvar::db::Connection& c_;
    TAmbienteGerenciadorNFSe a_;
    nfse::TParametrosNFSe parametros_;
    std::unique_ptr<tulvar::fiscal::ProvedorNFSe> provedor_;
    tulvar::ui::ResultModel lista_;
    TModeloLinhas* modelo_ = nullptr;
    QPointer<TFrmEmitirNFSE> editor_;
    bool mostrada_ = false;
};

extern TFrmGerenciarNFSE* FrmGerenciarNFSE;
