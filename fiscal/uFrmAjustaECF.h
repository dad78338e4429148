#pragma once

#include "catalogue/JanelaCatalogo.h"
#include "platform/fiscal/ComponenteECF.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The state's name as "Status Atual da Impressora" shows it.
QString NomeEstadoECF(tulvar::fiscal::EstadoECF estado);
// "CAT52" beside the program: where the CAT-52 files go (created when missing).
QString PastaCAT52(const QString& pastaPrograma);

// "Resolver Problemas no ECF": activates the fiscal printer through its component with a model
// and a port, tries to clear an error state, writes the CAT-52 files of a period and switches
// daylight saving. The component starts inactive and is deactivated when the window closes.
class TFrmAjustaECF : public TJanelaCatalogo {
    Q_OBJECT
public:
    TFrmAjustaECF(const QString& pastaPrograma, tulvar::db::Connection* conexao, QWidget* parent = nullptr);
    ~TFrmAjustaECF() override;

    tulvar::fiscal::ComponenteECF ACBrECF1;

    QComboBox* cbxModelo = nullptr;
    QComboBox* cbxPorta = nullptr;
    QPushButton* bAtivar = nullptr;
    QLabel* StatusECF = nullptr;
    QTabWidget* paginas = nullptr;
    QPushButton* btSerial = nullptr;
    // "dd/mm/aaaa", today's date at first.
    QLineEdit* edtDtInicial = nullptr;
    QLineEdit* edtDtFinal = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton2 = nullptr;

    void bAtivarClick();
    void cbxModeloChange();
    void btSerialClick();
    void cxButton1Click();
    void cxButton2Click();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool enterAvanca(QWidget* w) const override;

private:
    void mostraEstado();
    QString pastaPrograma_;
};

extern TFrmAjustaECF* FrmAjustaECF;
