#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "pos/GanchoImpressaoVenda.h"
#include "pos/TabelasVenda.h"

#include <QString>

#include <functional>

// The booking of the sale that the station's work tables hold: in one transaction its header,
// lines, kits, sizes and colours, lots and services become a booked sale with its number and
// protocol, what it came from is closed, and its fiscal document decides the commit. No window
// is needed: the sale screen hands over its state and shows what the booking reports, and only
// once no transaction is open.

namespace tulvar::fiscal {
class DispositivoSAT;
class TransmissorNFCe;
} // namespace tulvar::fiscal

namespace tulvar::boleto {
class Componente;
}

namespace tulvar::pos {

// The screen a table or room sale came from; the table and room screens say it when they hand the
// account over. Without it nothing is released: the same number may be another open account.
enum class TOrigemMesa { Desconhecida, Mesa, Apartamento };

// The down payment of a credit sale as the payment dialog left it, and the sale's change.
struct TEntradaLancamento {
    Decimal dinheiro, cartao, cheque_bom, cheque_pre, ticket, outros, troco, vale_compra;
};

// The company as beneficiary of its boletos (the main window's fiscal settings) and where the
// station keeps its bank files.
struct TEmpresaBoleto {
    QString bairro, complemento, logradouro, telefone, cep;
    QString pathBancos;    // `parametros_boleto.path_bancos` of the station
    QString pastaPrograma; // where the "Bancos" folder is made when that one is missing
};

// What the booking reads of the sale screen, and the fields it resets once a sale is booked.
struct TVendaTela {
    QString np; // the document type selector: "C", "P", "S" or "N"
    bool OS_ATIVA = false;
    int NUMERO_OS = 0;
    bool Usar_vale_compra = false;
    bool reabriu = false; // the manager reopened an earlier cash day (the cash gate's date)
    Decimal Credito_compra;
    int numeroorcamento = 0;
    TOrigemMesa origemMesa = TOrigemMesa::Desconhecida;
    int tipoNegocio = 1;
    bool bSAT = false;
    bool bNFCe = false;
    bool MOSTRA_DESCONTO_PRODUTO = false; // `parametros_venda.mostra_desconto_produto` "S"
    bool avisar_venda_lancada = false;
    TEntradaLancamento entrada;
    // The answer to "Gerar credito de Compra utilizando o troco?", asked before the transaction.
    bool gerarCreditoTroco = false;
    // The stamp of the stock history rows (`CarimboUsuario` of the main window's user panel).
    QString usuario;
    // The restaurant table map or the room consumption window is open: the screen closes after.
    bool mapaMesasAberto = false;
    bool consumoApartamentoAberto = false;
    // Set after a committed sale: the screen shows its first page of lines.
    bool mostrarPrimeiraPagina = false;
    // What the printing reads of the screen; it says there when the CPF/CNPJ field is to be emptied.
    TTelaImpressao impressao;
    TEmpresaBoleto empresaBoleto;
};

// The places of the booking, in the order of its steps; a test hook may stop the booking after
// any of them.
enum class TEtapaLancamento {
    Cabecalho,         // the header row
    Comissao,          // the salesperson's commission
    OrdemServico,      // the service order marked sold
    Boletos,           // the boleto row of the sale
    Linhas,            // lines, kit rows, size/colour and lot rows
    DescontoCabecalho, // the header discount as the sum of the lines'
    Servicos,          // the service lines
    ReceberCaixa,      // receivables and the cash movement
    Orcamento,         // the pulled quote marked sold
    Mesa,              // the restaurant table or hotel room released
    Documento,         // the fiscal document issued (coupon printed, CF-e or NFC-e accepted)
    ClienteCredito,    // the customer and the store credit
    Estoque,           // stock of the lines, kit components, sizes and colours, lots
    Protocolo,         // the protocol of the day
    NossoNumero,       // the boletos' numbers drawn, their titles and receivable links
    Confirmacao,       // everything written, right before the commit
};

// A message of the booking, shown by the screen's message helpers.
struct TAvisoLancamento {
    enum class Tipo { Informacao, Alerta, JanelaErro };
    Tipo tipo = Tipo::Alerta;
    QString texto;
    QString local; // the place named in the error window
};

// The shell's message boxes: information, warning, or the error window naming its place.
void AvisoLancamentoPadrao(const TAvisoLancamento& a);

// The outside parties of the booking. Each one left empty takes the station's default: the printing
// installed in `ImpressaoVenda()`, the builders that fail until the documents' issues provide
// them, and the shell's message boxes.
struct TServicosLancamento {
    fiscal::DispositivoSAT* sat = nullptr;
    fiscal::TransmissorNFCe* nfce = nullptr;
    TImpressaoVenda* impressao = nullptr;
    // The boleto component the titles go to (the main window's when empty).
    boleto::Componente* componenteBoleto = nullptr;
    // `GerarVendaSAT`: writes the CF-e's XML into `XML_GERADO` of the header work row.
    std::function<void(db::Connection&, const TTabelasVenda&)> GerarVendaSAT;
    // `GerarVendaNFCe`: before the transaction, reads and checks the sale and prepares the NFC-e
    // in the component `nfce` sends (the certificate picker may open here).
    std::function<void(db::Connection&, const TTabelasVenda&)> GerarVendaNFCe;
    // Inside the transaction: numbers and signs the prepared NFC-e, writes `XML_GERADO`; its number.
    std::function<int(db::Connection&, const TTabelasVenda&)> AssinarVendaNFCe;
    std::function<void(const TAvisoLancamento&)> avisar;
    // A Yes/No question to the operator (the shell's question box when empty); asked only while no
    // transaction is open.
    std::function<bool(const QString&)> perguntar;
    // The folder of the recovery file of accepted documents whose sale could not be booked.
    QString pastaDados;
    // Tests: runs after each step, inside the transaction.
    std::function<void(TEtapaLancamento)> aposEtapa;
};

struct TResultadoLancamento {
    bool concluida = false; // true: the caller takes the sale as finished
    qint64 numero = 0;      // the booked sale's number (0 when nothing was booked)
    qint64 protocolo = 0;
    bool fecharTela = false;
};

// The message texts of the booking.
extern const char* const kErroInesperado;
extern const char* const kVendaLancada;
extern const char* const kOsJaVendida;
extern const char* const kLimiteProtocolo;
extern const char* const kTipoLancamentoInvalido;

// Books the sale. A check that fails before the transaction, a coupon not printed and a CF-e the
// SAT refused answer false with nothing written; an error inside the transaction is rolled back,
// reported ("Ocorreu um erro inesperado: " and its message) and raised again to the caller. A
// deadlock or lock wait with another station before the document left the station runs the whole
// booking again, three times at most.
TResultadoLancamento LancarVenda(db::Connection& c, const TTabelasVenda& tabelas, TVendaTela& venda,
                                 const TServicosLancamento& servicos = {});

} // namespace tulvar::pos
