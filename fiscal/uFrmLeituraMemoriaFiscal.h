#pragma once

#include "fiscal/ComandosECF.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;

// What the confirmation of the fiscal memory range refuses: the warning and the field that gets
// the focus (0 the first, 1 the last); no warning when the range is accepted. Equal bounds are
// accepted; dates are "dd/mm/yyyy" as the fields show them, reductions digits.
struct TChecagemLeituraMemoria {
    QString aviso;
    int campo = -1;
};
TChecagemLeituraMemoria ChecaLeituraMemoriaFiscal(bool porData, const QString& de, const QString& ate);

// "Leitura Memória Fiscal": the range of the fiscal memory reading, by dates or by reductions.
class TFrmLeituraMemoriaFiscal : public QDialog {
    Q_OBJECT
public:
    explicit TFrmLeituraMemoriaFiscal(QWidget* parent = nullptr);
    ~TFrmLeituraMemoriaFiscal() override;

    // The user confirmed a range.
    bool Confirma = false;
    // The range as the fields show it.
    TLeituraMemoriaFiscal Leitura() const;

    QGroupBox* Opcao = nullptr;
    QRadioButton* opcaoData = nullptr;
    QRadioButton* opcaoReducao = nullptr;
    QLineEdit* data_de = nullptr;
    QLineEdit* data_ate = nullptr;
    QLineEdit* reducao_de = nullptr;
    QLineEdit* reducao_ate = nullptr;
    QPushButton* confirmar = nullptr;
    QPushButton* cancelar = nullptr;

    void OpcaoClick();
    void confirmarClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};
