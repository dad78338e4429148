#pragma once

#include "catalogue/JanelaCatalogo.h"
#include "payables/RemessaBoletos.h"
#include "platform/boleto/Boleto.h"

#include <functional>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;
namespace tulvar::ui {
class ResultModel;
}

// What the remittance screen needs of the station and the main window.
struct TAmbienteGerarBoletos {
    int estacao = 0;
    QString usuario;       // the logged-in user's name, for the exclusion's note
    QString pastaPrograma; // where "Bancos" is made when the settings' folder is missing
    // The titles printed through the print dialog.
    std::function<void(const tulvar::boleto::Componente&)> imprime;
    // The main window's mail sending with one attachment.
    std::function<void(const QString& para, const QString& assunto, const QString& mensagem,
                       const QString& anexo)>
        enviaEmail;
    // The boleto list opened (or brought forward); `aoFechar` runs when it closes, while `contexto`
    // lives.
    std::function<void(QObject* contexto, std::function<void()> aoFechar)> abreListaBoletos;
};

// "Gerar Boletos": the boletos not yet sent, those sent or all, with a row's exclusion, print and
// e-mail; "&Confirmar" sends the listed pending ones to the bank in one remittance and closes.
class TFrmGerarBoletos : public TJanelaCatalogo {
    Q_OBJECT
public:
    TFrmGerarBoletos(QWidget* parent, tulvar::db::Connection* conexao, TAmbienteGerarBoletos ambiente);
    ~TFrmGerarBoletos() override;

    QRadioButton *naoGerados = nullptr, *gerados = nullptr, *todos = nullptr;
    QLabel* labelqtd = nullptr;
    QTableView* cxGrid1 = nullptr;
    tulvar::ui::ResultModel* Boletos = nullptr;
    QProgressBar* processo = nullptr;
    QPushButton *Confirmar = nullptr, *Cancelar = nullptr, *Incluir_boletos = nullptr;

    void CarregaBoletos();
    void ConfirmarClick();
    void Incluir_boletosClick();
    // The row's buttons: 0 excludes, 1 prints, 2 e-mails.
    void cxGridDBTableView1Column2PropertiesButtonClick(int linha, int botao);
    void GeraBoletos(bool Remessa, bool Impressao, bool EnviarEmail);

    // The row's three buttons (for the row of that boleto), or null.
    QWidget* BotoesLinha(int linha) const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void monta();
    void FormShow();
    tulvar::payables::TVisaoBoletos visao() const;
    std::vector<qint64> listados() const;
    void excluiLinha(int linha);
    // The e-mail of an account's titles; false when the user cancelled the recipient.
    bool enviaEmail(const tulvar::payables::TContaBoletos& conta);

    TAmbienteGerarBoletos ambiente_;
    QString pastaBancos_;
    std::optional<qint64> filtro_; // the one boleto a row's button works on
    bool mostrada_ = false;
};

extern TFrmGerarBoletos* FrmGerarBoletos;

class TFrmMenu;
// The station, user, print and mail of the main window.
TAmbienteGerarBoletos AmbienteGerarBoletos(TFrmMenu& m);
