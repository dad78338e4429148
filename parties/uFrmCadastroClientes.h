#pragma once

#include "catalogue/uFrmCadastro.h"
#include "parties/ConsultaCnpjCliente.h"
#include "parties/LimiteCliente.h"
#include "parties/RegrasClientes.h"

#include "platform/core/Decimal.h"

#include <QByteArray>
#include <QMap>

#include <functional>

class GrupoOpcoes;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TFrmConsultaCNPJ;
class TPaginaFinanceiroCliente;

// "Cadastro De Clientes": the register template over `clientes`, with the record spread over
// five inner pages, the credit fields and their calculator, the photograph and the read-only
// "Financeiro" page.
class TFrmCadastroClientes : public TFrmCadastro {
    Q_OBJECT
public:
    explicit TFrmCadastroClientes(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmCadastroClientes() override;

    // The 37 columns offered by the search, in their order.
    static const QStringList& ColunasPesquisa();

    QTabWidget* Paginas2 = nullptr;
    QWidget* PaginaFinanceiroAba = nullptr;
    TPaginaFinanceiroCliente* Financeiro = nullptr;
    QPushButton* ConsultaCadastroCliente = nullptr;
    QPushButton* Pesquisar = nullptr;
    QPushButton* cxButton1 = nullptr;
    QToolButton* enderecoBotao = nullptr;
    QToolButton* bairroBotao = nullptr;
    QToolButton* vendedorBotao = nullptr;
    QLabel* nome_vincula_vendedor = nullptr;
    QLabel* totalClientes = nullptr;
    QLabel* imagem = nullptr;
    QPushButton* WebCam = nullptr;
    QPushButton* FotoP = nullptr;
    QPushButton* BtnConsultaSPC = nullptr;
    QPushButton* BtnBuscaSefaz = nullptr;
    QPushButton* cxButton2 = nullptr; // "MAPA"
    QPushButton* cxButton3 = nullptr; // "Calcular Limite Cliente"
    QPushButton* CalcularLimite = nullptr;
    QPushButton* Button1 = nullptr; // "Renovar"
    QPlainTextEdit* obs = nullptr;
    QPlainTextEdit* obs2_clientes = nullptr;
    GrupoOpcoes* escolha(const QString& coluna) const;

    ParametrosCliente ParamCliente;
    tulvar::Decimal Credito_Antigo;

    // Seams the tests script: the manager authorisation of the main window, the open-picture
    // dialog, the credit dialog (true: confirmed), the customer sheet.
    std::function<bool()> AutorizacaoGerente;
    std::function<QString(QWidget*)> BuscaImagem;
    std::function<bool(const AnaliseLimiteCliente&)> MostraAnaliseCredito;
    std::function<void(qint64)> ImprimeFicha;
    // The company lookup: the installation's service and the window's modal run.
    std::function<tulvar::net::ConfigConsultaCnpj()> ConfigConsultaCnpj;
    std::function<void(TFrmConsultaCNPJ&)> ExecutaConsultaCnpj;

    // The picture the row holds now (chosen while editing, or as stored); empty: none.
    const QByteArray& Imagem() const { return imagem_; }
    // Reads a JPEG file into the row's picture, reduced to the photo box; false (the previous
    // picture kept) when the file is not a readable JPEG.
    bool CarregaFoto(const QString& arquivo);

public Q_SLOTS:
    void incluirClick() override;
    void alterarClick() override;
    void excluirClick() override;
    void salvarClick() override;
    void abandonarClick() override;
    void ChavePesquisaPropertiesButtonClick() override;
    void PesquisarClick();
    void ConsultaCadastroClienteClick();
    void CalcularLimiteClick();
    void credito_compraExit();
    void BtnConsultaSPCClick();
    void Button1Click();
    void FotoPClick();
    void WebCamClick();
    void BtnBuscaSefazClick();
    void cxButton2Click();
    void cpfExit();
    void cnpjExit();
    void enderecoPropertiesButtonClick();
    void bairroPropertiesButtonClick();
    void codigo_vincula_vendedorPropertiesButtonClick();
    void codigo_vincula_vendedorPropertiesEditValueChanged();

protected:
    void FormShow() override;
    QString ChecaGravacao(Valores& valores) override;
    void MostraRegistro(const Valores& valores) override;
    void ControlesLiberados(bool livre) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void montaPaginas();
    void montaBotoes();
    void ligaSinais();
    void abreListas();
    void carregaCidades(const QString& uf);
    void PaginasChange();
    // `totalClientes`: the customers stored now.
    void MostraTotalClientes();
    void Paginas2Change();
    void PaginaPesquisaShow();
    void pessoaMudou(const QString& pessoa);
    void estadoMudou();
    void cidadeMudou();
    void paisMudou();
    void completaDigitado(const QString& coluna);
    void escolheEndereco(bool bairro);
    void mostraVinculo(bool editandoAgora);
    void mostraImagem();
    void RegistraDestinoWebCam();
    void copiaEmpresa(const DadosEmpresaCliente& dados);
    void focaControle(const QString& nome);
    bool guardaCredito();
    GravacaoCliente dadosGravacao() const;
    qint64 codigoAtual() const;
    QString textoDe(const QString& coluna) const;
    void poeTexto(const QString& coluna, const QString& texto);
    QString nomePais() const;

    QMap<QString, GrupoOpcoes*> escolhas_;
    QByteArray imagem_;
    bool imagemMudou_ = false;
    std::optional<tulvar::Decimal> creditoAutorizado_;
    bool carregandoListas_ = false;
    bool vinculoDigitado_ = false;
    QString ufCidades_; // the state whose cities the city list holds
};

extern TFrmCadastroClientes* FrmCadastroClientes;
inline TFrmCadastroClientes* MostraFrmCadastroClientes(QWidget* parent) {
    return MostraCadastro(FrmCadastroClientes, parent);
}
