#pragma once

#include "platform/db/Connection.h"

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

// "Atualizar Tabelas do Sistema": the NCM tax-burden table replaced by a new edition of the IBPT
// table, downloaded for the issuer's state or chosen from a file.
class TFrmAtualizaTabelas : public QWidget {
    Q_OBJECT
public:
    explicit TFrmAtualizaTabelas(tulvar::db::Connection& c, QWidget* parent = nullptr);
    ~TFrmAtualizaTabelas() override;

    void BtnAtualizaNCMClick();
    void atualizaNCM();

    // "Tipo Atualização"
    QRadioButton* SelecionarArquivo;
    QRadioButton* Online;
    QProgressBar* ProgressBar1;
    QLabel* LblAguarde;
    QPushButton* BtnAtualizaNCM;
    QPushButton* BtnAtualizaGenero;

    // What the update takes from the program: its folder (where `tabelancm.csv` and Fiscal.ini,
    // with the download server's address, are), the issuer's state of the main window's fiscal
    // settings, and the open-file dialog.
    QString PastaPrograma;
    std::function<QString()> UFEmitente;
    std::function<QString(QWidget*, const QString& titulo, const QString& pasta, const QString& filtro)>
        EscolheArquivo;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString ArquivoOnline();

    tulvar::db::Connection& c_;
};

extern TFrmAtualizaTabelas* FrmAtualizaTabelas;
