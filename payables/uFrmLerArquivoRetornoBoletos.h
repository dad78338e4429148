#pragma once

#include "payables/RetornoBoletos.h"
#include "platform/db/Connection.h"

#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "Ler arquivo retorno boletos": the bank's return file of one account read into the screen's own
// boleto component, then confirmed to mark as received the receivables it reports as paid. Choosing
// another account forgets the file read; confirming settles what was read and closes the screen.
class TFrmLerArquivoRetornoBoletos : public QWidget {
    Q_OBJECT
public:
    TFrmLerArquivoRetornoBoletos(tulvar::db::Connection& conexao, int estacao, QWidget* parent = nullptr);
    ~TFrmLerArquivoRetornoBoletos() override;

    QComboBox* codigo_banco = nullptr;
    QLineEdit* caminho_arquivo = nullptr;
    QPushButton* btnCaminho = nullptr;
    QProgressBar* processo = nullptr;
    QPushButton* confirmar = nullptr;
    QPushButton* cancelar = nullptr;

    // The open-file dialog (a seam for the tests).
    std::function<QString(QWidget*, const QString& titulo)> EscolheArquivo;

    void FormShow();
    void codigo_bancoPropertiesEditValueChanged();
    void caminho_arquivoPropertiesButtonClick();
    void confirmarClick();
    void cancelarClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    tulvar::db::Connection& conexao_;
    int estacao_;
    bool mostrado_ = false;
    std::optional<qint64> conta_;
    std::optional<tulvar::boleto::Componente> ACBrBoleto;
    std::optional<tulvar::boleto::Retorno> retorno_;
};

extern TFrmLerArquivoRetornoBoletos* FrmLerArquivoRetornoBoletos;
