#pragma once

// "Emissão de NFSE": a service invoice typed, stored and produced. Its five pages hold the RPS's
// identification, the taker, the service lines, the values and the observations; "Salvar e Gerar"
// computes and stores the note, checks it and builds its document: the municipal text file where
// the store's municipality takes one, else the RPS through the manager's provider. The editor works
// on its manager's settings, provider and list (fiscal/uFrmGerenciarNFSE.h).

#include "fiscal/RegistroNFSe.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QWidget>

#include <functional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class TEditorValor;
class TGradeServicosNFSe;

// What the editor takes of its manager.
struct TAmbienteEditorNFSe {
    std::function<nfse::TParametrosNFSe()> parametros; // the manager's settings row
    std::function<QDate()> hoje;                       // default: the computer's date
    std::function<QString()> codCidadeLoja;            // the store's emitter municipality code
    // `GerarNFSe`: the note's RPS built into the NFS-e folder; the file name (no folder) of the
    // provider's first document. Throws when it cannot be built.
    std::function<QString(qint64 numero)> gerarNFSe;
    // The municipal text file dialog for that note (its number as first and last).
    std::function<void(qint64 numero)> abreArquivoTexto;
    std::function<void()> atualizaLista; // the manager's list, when the editor closes
    QString skin;
};

class TFrmEmitirNFSE : public QWidget {
    Q_OBJECT
public:
    TFrmEmitirNFSE(tulvar::db::Connection& c, TAmbienteEditorNFSe a, QWidget* parent = nullptr);
    ~TFrmEmitirNFSE() override;

    tulvar::db::Connection& Conexao() { return c_; }
    nfse::TNotaServico& Nota() { return nota_; }
    bool Editando() const { return editando_; }

    // The note of the manager's double click, shown for browsing.
    void AbreNota(qint64 numero);

    void incluirClick();   // "Nova Nota - [F2]"
    void alterarClick();   // "Alterar - [F3]"
    void salvarClick();    // "Salvar e Gerar - [F4]"
    void cxButton1Click(); // "[F2] - Incluir" of the lines
    void excluirClick();   // "[F3] - Excluir" of the lines
    void SelecionarDadosTomador();
    void PesquisaClienteClick();
    void TotalizaServicos();
    void CalculaValores();
    // The note's municipal code and federal rates shown again (a service chosen on a line).
    void MostraServicoDaNota();

    // The button bar.
    QPushButton* incluir = nullptr;
    QPushButton* importar_pedido = nullptr;
    QPushButton* alterar = nullptr;
    QPushButton* salvar = nullptr;
    QTabWidget* paginas = nullptr;
    // "Identificação do RPS"
    QComboBox* status_rps = nullptr;
    QLineEdit* numero = nullptr;
    QLineEdit* serie = nullptr;
    QComboBox* tipo = nullptr;
    QDateEdit* emissao = nullptr;
    QComboBox* natureza_operacao = nullptr;
    QComboBox* regime_especial_tributacao = nullptr;
    QComboBox* codigo_estado_servico = nullptr;
    QComboBox* codigo_cidade_servico = nullptr;
    // "Identificação do Cliente"
    QLineEdit* codigo_cliente = nullptr;
    QLineEdit* nome_cliente = nullptr;
    QLineEdit* tomador_documento = nullptr;
    QLineEdit* tomador_im = nullptr;
    QLineEdit* tomador_endereco = nullptr;
    QLineEdit* tomador_numero = nullptr;
    QLineEdit* tomador_bairro = nullptr;
    QLineEdit* tomador_estado = nullptr;
    QLineEdit* tomador_cidade = nullptr;
    QLineEdit* tomador_cep = nullptr;
    QLineEdit* tomador_telefone = nullptr;
    QLineEdit* tomador_email = nullptr;
    // "Identificação dos Serviços"
    QGroupBox* grupoServicos = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* excluir = nullptr;
    QLineEdit* codigo_servico_municipio = nullptr;
    TEditorValor* pis = nullptr;
    TEditorValor* cofins = nullptr;
    TEditorValor* ir = nullptr;
    QTableView* GridServicos = nullptr;
    TGradeServicosNFSe* Servicos = nullptr;
    // "Valores"
    TEditorValor* valor_total_servicos = nullptr;
    TEditorValor* valor_deducoes = nullptr;
    TEditorValor* valor_outras_retencoes = nullptr;
    TEditorValor* valor_desconto_condicionado = nullptr;
    TEditorValor* valor_desconto_incondicionado = nullptr;
    TEditorValor* valor_inss = nullptr;
    TEditorValor* valor_cofins = nullptr;
    TEditorValor* valor_csll = nullptr;
    TEditorValor* valor_ir = nullptr;
    TEditorValor* valor_pis = nullptr;
    TEditorValor* valor_base_calculo = nullptr;
    TEditorValor* aliquota_iss = nullptr;
    TEditorValor* valor_iss = nullptr;
    QComboBox* iss_retido = nullptr;
    TEditorValor* valor_iss_retido = nullptr;
    TEditorValor* valor_total_nfse = nullptr;
    QLineEdit* discriminacao_deducao = nullptr;
    // "Observação"
    QList<QLineEdit*> obs;

    enum Pagina { PaginaRps, PaginaCliente, PaginaServicos, PaginaValores, PaginaObservacao };

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void MontaPaginaRps(QWidget* p);
    void MontaPaginaCliente(QWidget* p);
    void MontaPaginaServicos(QWidget* p);
    void MontaPaginaValores(QWidget* p);
    void MontaPaginaObservacao(QWidget* p);
    void CarregaEstados();
    void CarregaCidades(const QString& sigla);
    void paginasChange();
    void codigo_estado_servicoChange();
    void DefineEdicao(bool editando);
    void Mostra();
    void LeTela();
    void LimpaTomador();
    bool Grava(); // false when the database refused (its message shown)
    void Gera();
    void Encerra();
    QWidget* Campo(const QString& nome) const;

    tulvar::db::Connection& c_;
    TAmbienteEditorNFSe a_;
    nfse::TNotaServico nota_;
    bool editando_ = false;
    bool mostrando_ = false;
    QString ufCidades_; // the state whose municipalities the city list holds
};

extern TFrmEmitirNFSE* FrmEmitirNFSE;
