#pragma once

#include <QObject>

#include <functional>

class QLineEdit;
class TFrmInclusaoVendas;

namespace tulvar::pos {

struct TClienteVenda;

// The salesperson and the customer of the sale header: their lookups (the ellipsis buttons and
// F6), what a code typed or written by the screen brings (names, the tied salesperson, the person
// kind and document, the store credit, the red name of a customer without credit sales) and the
// screening of customers in an irregular situation by the station's `BloqCli`. Every value is
// written into the header row as it is set.
class TClienteVendaTela : public QObject {
    Q_OBJECT
public:
    explicit TClienteVendaTela(TFrmInclusaoVendas& tela);

    void codigo_vendedorPropertiesButtonClick();
    void codigo_vendedorPropertiesEditValueChanged();
    // Button 0 the lookup, button 1 "?" (the customer's record sheet).
    void codigo_clientePropertiesButtonClick(int AButtonIndex);
    void codigo_clientePropertiesEditValueChanged();
    void complementoExit();
    // A new sale starting with the station's salesperson or customer shows them as if typed.
    void CodigosIniciais();
    // Leaving a code field after a refused code empties it and keeps the focus there.
    void codigo_clienteExit();
    void codigo_vendedorExit();

    // Prints the customer's record sheet; the shell's sheet by default.
    std::function<void(qint64 codigo)> ConsultaCadastroCliente;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The customer change; `aceito` when the lookup has screened the customer already, so the
    // operator is not asked twice.
    void MudaCliente(bool aceito);
    void MostraCliente(const TClienteVenda& k);
    bool Irregular(qint64 codigo, const QString& credito, const QString& spc);
    void LimpaCliente();
    void LimpaVendedor();
    void FimCliente();
    void SemCredito();
    void Saida(QLineEdit* campo, const std::function<void()>& limpa);
    bool Fechando() const;
    // A code typed by the operator is looked at when the field is left (or Enter moves on); a code
    // the screen writes runs the same change at once.
    void LigaCodigo(QLineEdit* campo, void (TClienteVendaTela::*muda)(), void (TClienteVendaTela::*saida)());
    TFrmInclusaoVendas& tela_;
    bool tratando_ = false;
};

} // namespace tulvar::pos
