#pragma once

#include <QObject>

class QLineEdit;
class TFrmInclusaoOrcamentos;

namespace tulvar::quotes {

// The customer and the salesperson of the quote header, typed and looked up: the customer's
// name and checks, the free name of customer 0, the record sheet, the status bar's hint and
// where the focus goes on leaving each code.
class TClienteOrcamentoTela : public QObject {
    Q_OBJECT
public:
    explicit TClienteOrcamentoTela(TFrmInclusaoOrcamentos& tela);

    void codigo_clientePropertiesEditValueChanged();
    void codigo_clientePropertiesButtonClick(int AButtonIndex);
    void codigo_clienteExit();
    void codigo_vendedorPropertiesEditValueChanged();
    void codigo_vendedorPropertiesButtonClick();
    void codigo_vendedorExit();
    // A code typed and not yet left is handled as leaving it would.
    void ConcluiDigitacao();
    // The free name of customer 0 typed into the header.
    void nome_clienteEdited(const QString& texto);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Leaving a code field by Enter, Tab or a click: its change first, then its exit.
    void Saida(QLineEdit* campo);
    void LimpaCliente();
    void LimpaVendedor();
    void RecusaCliente();
    bool Fechando() const;

    TFrmInclusaoOrcamentos& tela_;
    bool tratando_ = false;
    bool recusado_ = false;
    // The last code field was left by Enter or Tab.
    bool porTeclado_ = false;
};

} // namespace tulvar::quotes
