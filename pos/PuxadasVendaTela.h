#pragma once

#include "pos/PuxadasVenda.h"

#include <QObject>
#include <QStringList>

#include <optional>

class TFrmInclusaoVendas;

namespace tulvar::pos {

// The pulls of the sale screen at work: "[F4] - P. CO", "[F5] - P. OR" and "[F7] - P. OS" with
// their lookups and the quote picker, the optical order typed into the document field, and the
// table or room account loaded when the screen opens for one. The rules are PuxaCondicionalVenda's,
// PuxaOrcamentoVenda's, PuxaOSVenda's and ContaMesaVenda's.
class TPuxadasVendaTela : public QObject {
    Q_OBJECT
public:
    explicit TPuxadasVendaTela(TFrmInclusaoVendas& tela);

    void PuxarCondicionalClick();
    void PuxarOrcamentoClick();
    void puxarosClick();
    void CarregaProdutosOSOtica(qint64 documentoosotica);
    void EfetuarVendaMesa(int numero);
    void EfetuarVendaApto(int numero);

    // The lookups of the consignment and the service order (nothing: cancelled).
    std::optional<qint64> PesquisaDadosCondicional(qint64 codigoCliente);
    std::optional<qint64> PesquisaDadosOS(qint64 codigoCliente);

private:
    // A lookup of the customer's documents by seller's name, its key `numero`.
    std::optional<qint64> PesquisaDocumento(const QString& tabela, const QString& colunas,
                                            QStringList filtros, const QStringList& titulos,
                                            const QString& titulo, qint64 codigoCliente);
    TVendaPuxada Venda() const;
    TDialogosPuxada Dialogos();
    // The grids and the header as the tables now hold them, and the sale totalled.
    void Mostra();
    void CarregaConta(bool mesa, int numero);
    void documentoEditado();

    TFrmInclusaoVendas& tela_;
    bool documentoDigitado_ = false;
};

} // namespace tulvar::pos
