#pragma once

#include "platform/fiscal/Certificado.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <optional>

class QTableWidget;

// The certificate chooser of the fiscal settings: a grid with "Num.Série", "Razão Social",
// "CNPJ", "Validade" and "Certificadora", and OK and Cancel.
class TfrSelecionarCertificado : public QDialog {
    Q_OBJECT
public:
    explicit TfrSelecionarCertificado(QWidget* parent = nullptr);
    QTableWidget* StringGrid1 = nullptr;
};

// Fills the chooser with one row per certificate that carries a CNPJ, in the store's order, and
// shows it: the serial number of the row chosen with OK, nothing on Cancel.
std::optional<QString> SelecionarCertificadoNFE(QWidget* parent,
                                                const QList<tulvar::fiscal::CertificadoA1>& lista);
