#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TFrmMenu;
namespace tulvar::db {
class Connection;
}

// The recipients of a promotion: every customer with an address, or those born in `mes`
// (1 to 12; 0 finds nobody). Nothing when the query finds no customer; otherwise the non-empty
// addresses (a blank one counts as empty) in the rows' order joined with ";" (a repeated address is kept each
// time).
std::optional<QString> DestinatariosPromocao(tulvar::db::Connection& conexao, bool aniversariantes, int mes);

// "Enviar Promoção por Email": one promotional message, with optional attachments, to every
// customer with an address or to the month's birthdays, all as blind copies of one mail.
class TFrmEnviaPromocaoEmail : public QWidget {
    Q_OBJECT
public:
    explicit TFrmEnviaPromocaoEmail(TFrmMenu& menu, QWidget* parent = nullptr);
    ~TFrmEnviaPromocaoEmail() override;

    QRadioButton* TodosClientes;   // item 0 of RbPara
    QRadioButton* Aniversariantes; // item 1 of RbPara
    QButtonGroup* RbPara;
    QComboBox* CbMesNiver;
    QLineEdit* Assunto;
    QPlainTextEdit* MMmensagem;
    QListWidget* ListaAnexos;
    QPushButton* BtnAnexar;
    QPushButton* excluir;
    QPushButton* BtnEnviar;

    void FormShow();
    void RbParaPropertiesChange();
    void BtnAnexarClick();
    void excluirClick();
    void BtnEnviarClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TFrmMenu& menu_;
    bool exibida_ = false;
};

extern TFrmEnviaPromocaoEmail* FrmEnviaPromocaoEmail;

// Opens the window in the main window's client area, or brings the open one forward.
TFrmEnviaPromocaoEmail* AbreEnviaPromocaoEmail(TFrmMenu& menu);
