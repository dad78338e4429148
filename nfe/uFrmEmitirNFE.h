#pragma once

#include "nfe/ChecagensNFe.h"
#include "nfe/RegistroNFe.h"
#include "platform/db/Connection.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TPaginaNFe;
class TPaginaProdutosNFe;
class TPaginaServicosNFe;
class TGrupoRecalcularNFe;
class TPaginaValoresNFe;
class TPaginaInformacoesNFe;
class TPaginaContingenciaNFe;
class TPaginaParcelasNFe;
class TPaginaAVistaNFe;
class TTransporteNFe;
struct TConfigDanfe;

// What the editor takes from the main window.
struct TContextoEditorNFe {
    int estacao = 1;
    int loja = 1;                               // the selector's store when it is visible, else 1
    TConfigDanfe* danfe = nullptr;              // the DANFE's decimals follow the settings
    QString skin;                               // the station's appearance `SKIN`
    std::function<void(bool)> barraFerramentas; // the main toolbar shown (true) or hidden
    std::function<QDateTime()> agora;           // the clock of "Nova Nota"
};

// "Emissão de NFe": the screen in which an NF-e is typed, numbered, checked, saved and handed to
// the document builder.
class TFrmEmitirNFE : public QWidget {
    Q_OBJECT
public:
    TFrmEmitirNFE(tulvar::db::Connection& c, TContextoEditorNFe contexto, QWidget* parent = nullptr);
    ~TFrmEmitirNFE() override;

    // The calls the later work fills; each has a stand-in until then.
    std::function<void(TFrmEmitirNFE&)> AtualizaValores; // totals: the note's (AtualizaValoresNota)
    std::function<bool(TFrmEmitirNFE&)> Lancar;          // payment check
    std::function<void(TFrmEmitirNFE&)> GerarNFE;        // build: not available
    std::function<void(TFrmEmitirNFE&, const QString& arquivo)> ImportarXmlTxt; // none: button off
    std::function<QString(QWidget*)> OpenDialog1; // the file chosen, empty when cancelled
    // The tax dialog on the product line `pk`; true when confirmed, the line then written by it.
    std::function<bool(TFrmEmitirNFE&, qint64 pk, bool permiteAlterar)> ImpostosNFe; // none: opens nothing
    // The order-reference dialog on the line `pk`; true when it changed the line (and wrote it).
    std::function<bool(TFrmEmitirNFE&, qint64 pk)> OutrosNFe; // none: opens nothing
    // The cash step that ends the totals recomputation.
    std::function<void(TFrmEmitirNFE&)> dinheiroExit; // none: nothing

    // Called inside the import of sales after each sale (tests inject a failure there).
    std::function<void(qint64 venda)> ImportacaoPedidosTeste;

    nfe::TRegistroNFe& Registro() { return registro_; }
    int Estacao() const { return contexto_.estacao; }
    QDateTime Agora() const { return contexto_.agora ? contexto_.agora() : QDateTime::currentDateTime(); }
    const nfe::TParametrosEditorNFe& Parametros() const { return parametros_; }
    const nfe::TCasasNFe& Casas() const { return casas_; }
    bool Edicao() const; // "Salvar e Gerar" enabled
    // The note shown was sent, denied, cancelled or voided: it is shown as stored and never
    // altered or recomputed here.
    bool NotaTransmitida() const;
    bool FlagAlterar = false;
    bool FlagInserir = false;
    bool transmitirNFe = false; // the builder's closing question answered Yes

    // Opening from the manager: the note shown read-only, "Alterar" only when it may be altered.
    // `recalcula` false shows the stored amounts as they are (an imported note keeps its file's).
    void AbreNota(qint64 numero, bool recalcula = true);
    void AtualizaSQL();
    void atualizaCupoms();
    void atualizaVolumes();
    void atualizaReferenciadas();
    // The totals recomputed (AtualizaValores); an error is shown and nothing of it is kept. False
    // then.
    bool RecalculaTotais();
    // The note's own recomputation: lines and header by the line rule, then the cash step.
    void AtualizaValoresNota();
    // The widgets' values taken into the header, and shown from it.
    void LeCampos();
    void MostraCampos();
    void HabilitaBotoes(int aOpcao);
    void ColocaMascaraCampos();

    // Handlers by their names.
    void novoClick();
    void alteraClick();
    void salvaClick();
    void cxButton7Click();
    void importar_pedidoClick();
    // The paper invoice of the note shown (nfe/ImpressaoPapelNFe.h).
    void imprimirClick();
    void paginasChange();
    void PesquisaClienteClick();
    void codigo_clienteExit();

    // The controls, by their names.
    QPushButton* incluir = nullptr;
    QPushButton* importar_pedido = nullptr;
    QPushButton* cxButton7 = nullptr;
    QPushButton* alterar = nullptr;
    QPushButton* salvar = nullptr;
    QPushButton* imprimir = nullptr;
    QLineEdit* numero = nullptr;
    QLineEdit* emissao = nullptr;
    QLineEdit* data_saida = nullptr;
    QLineEdit* hora_saida = nullptr;
    QComboBox* tipo_se = nullptr;
    QComboBox* tipo = nullptr;
    QComboBox* NaturezaOperacao = nullptr;
    QComboBox* finalidade = nullptr;
    QComboBox* frete = nullptr;
    QComboBox* consumidor = nullptr;
    QComboBox* presencial = nullptr;
    QLineEdit* codigo_cliente = nullptr;
    QPushButton* btnPesquisaCliente = nullptr;
    QLineEdit* nome_cliente = nullptr;
    QTabWidget* cxPageControl1 = nullptr;
    QTabWidget* paginas = nullptr;
    QLabel* Panel4 = nullptr;
    TPaginaProdutosNFe* PaginaProdutos = nullptr;
    TPaginaServicosNFe* PaginaServicos = nullptr;
    TGrupoRecalcularNFe* GrupoRecalcular = nullptr;
    TPaginaValoresNFe* PaginaValores = nullptr;
    TPaginaInformacoesNFe* PaginaInformacoes = nullptr;
    TPaginaContingenciaNFe* PaginaContingencia = nullptr;
    TPaginaParcelasNFe* PaginaParcelas = nullptr;
    TPaginaAVistaNFe* PaginaAVista = nullptr;
    TTransporteNFe* PaginaTransporte = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void MontaJanela();
    void MontaRecalcular();
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void PreencheNaturezas();
    void Salva();
    void MostraFalha(const nfe::TFalhaSalvar& f);
    int IndicePagina(const QString& titulo) const;
    void TeclaF2();
    void TeclaF3();
    bool NaPaginaServicos() const;

    tulvar::db::Connection& c_;
    TContextoEditorNFe contexto_;
    nfe::TRegistroNFe registro_;
    nfe::TParametrosEditorNFe parametros_;
    nfe::TCasasNFe casas_;
    std::vector<std::unique_ptr<TPaginaNFe>> paginas_;
    bool mostrada_ = false;
    bool recalculoNesteTurno_ = false;
    QString ultimoRecalculo_;
    bool ultimoRecalculoFeito_ = true;
    bool fechando_ = false;
};

// The editor's one instance, held by the registry.
extern TFrmEmitirNFE* FrmEmitirNFE;
