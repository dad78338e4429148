#pragma once

#include "platform/db/Connection.h"

#include <QObject>

class TFrmInclusaoVendas;

namespace tulvar::pos {

extern const char* const kVendaEfetuada;
extern const char* const kCancelarVenda;

// Whether a booked sale already carries the document (an optical order's number): the first sale
// found with it decides, as the order can be sold only once.
bool DocumentoJaVendido(db::Connection& c, qint64 documento);

// The sale header's document button (the optical order lookup) and the abandon button
// "Abandonar a Inclusão", which empties the station's tables and closes the screen.
class TAcoesCabecalhoVenda : public QObject {
    Q_OBJECT
public:
    explicit TAcoesCabecalhoVenda(TFrmInclusaoVendas& tela);

    void documentoPropertiesButtonClick();
    // The order chosen in the lookup: refused when a booked sale has it, else the header's document.
    bool DocumentoEscolhido(qint64 codigo);
    void cxButton1Click();

private:
    TFrmInclusaoVendas& tela_;
};

} // namespace tulvar::pos
