#pragma once

#include "nfe/CartaCorrecaoNFe.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QDialog>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

// What the dialog takes from the manager and the main window, each read when it is used.
struct TAmbienteCartaCorrecao {
    tulvar::nfe::ConfigCartaCorrecao carta;
    std::function<tulvar::nfe::ConfigSaidasNFe()> saidas;
    std::function<tulvar::nfe::ConfigEmailNFe()> email;
    std::function<tulvar::fiscal::ClienteNFe()> cliente;
    // The folder picker of "Gerar PDF" (empty: given up).
    std::function<QString(const QString& titulo)> pasta;
    std::function<QDate()> hoje; // default: the computer's date
};

// "Carta de Correção da NFe": a new letter for the manager's note, and the letters it has.
class TFrmCartaCorrecaoNfe : public QDialog {
    Q_OBJECT
public:
    TFrmCartaCorrecaoNfe(tulvar::db::Connection& c, const tulvar::nfe::NotaNFe& nota,
                         TAmbienteCartaCorrecao a, QWidget* parent = nullptr);
    ~TFrmCartaCorrecaoNfe() override;

    void cxButton1Click(); // "Transmitir CC-e"
    void cxButton2Click(); // "Gerar PDF"
    void cxButton3Click(); // "Imprimir"
    void cxButton4Click(); // "Enviar Email"

    QTabWidget* paginas = nullptr;
    QLabel* lbNota = nullptr;
    QLabel* lbChave = nullptr;
    QLabel* lbRazao = nullptr;
    QLabel* lbCnpj = nullptr;
    QLabel* lbSequencia = nullptr;
    QLabel* lbData = nullptr;
    QPlainTextEdit* descricao = nullptr;
    QPushButton* cxButton1 = nullptr;
    QLabel* lbCorrecoes = nullptr;
    QTableWidget* grade = nullptr;
    QPushButton* cxButton2 = nullptr;
    QPushButton* cxButton3 = nullptr;
    QPushButton* cxButton4 = nullptr;
    QLabel* aguarde = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void CarregaCorrecoes();
    std::optional<qint64> CartaAtual() const;
    QDate Hoje() const;

    tulvar::db::Connection& c_;
    TAmbienteCartaCorrecao a_;
    tulvar::nfe::NotaCartaCorrecao nota_;
};

extern TFrmCartaCorrecaoNfe* FrmCartaCorrecaoNfe;
