#pragma once

#include "nfe/AcoesGerenciadorNFe.h"
#include "nfe/EstadoGerenciadorNFe.h"
#include "nfe/GerenciadorNFe.h"
#include "nfe/ListaGerenciadorNFe.h"
#include "nfe/TransmissaoNFe.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// What the manager takes from the main window.
struct TAmbienteGerenciadorNFe {
    int estacao = 1;
    int loja = 1;
    bool filtroLoja = false;                     // the store selector is visible
    std::function<QDate()> hoje;                 // default: the computer's date
    nfe::TEntradaTransmissaoNFe transmissao;     // its `estacao` is set from here
    std::function<bool()> enviarAutomaticamente; // ENVIAR_NFE_AUTOMATICAMENTE; none: false
    std::function<void()> emitir;                // "Emitir": the editor shown
    std::function<void(qint64 numero)> abreNota; // the editor on a note
    // The component's settings, by the station's row; throws when the certificate is not found.
    std::function<void()> configuraComponente;
};

// "Gerenciamento de Notas Fiscais": the store's NF-e of a period, opened, transmitted and handed
// to the other actions.
class TFrmGerenciarNFE : public QWidget, public nfe::TGerenciadorNFe {
    Q_OBJECT
public:
    TFrmGerenciarNFE(tulvar::db::Connection& c, TAmbienteGerenciadorNFe a, QWidget* parent = nullptr);
    ~TFrmGerenciarNFE() override;

    // The editor's manager interface.
    bool Aberto() const override { return true; }
    void AtualizaLista() override;
    void LocalizaNota(qint64 numero) override;
    void DefineTransmitir(bool contingencia) override;
    void Mostra() override;

    void BtnBuscarNFEClick();
    void abandonarClick(); // "Transmitir"
    void EditarNota();
    std::optional<nfe::TNotaGerenciada> NotaAtual() const;
    QList<nfe::TNotaGerenciada> Selecionadas() const;

    bool transmitindo = false;
    bool imprimindo = false;
    bool transmitirNFe = false;
    bool transmitirContingencia = false;

    QDateEdit* de = nullptr;
    QDateEdit* ate = nullptr;
    QComboBox* pesquisapor = nullptr;
    QLineEdit* BuscarNfe = nullptr;
    QPushButton* BtnBuscarNFE = nullptr;
    QTableView* grade = nullptr;
    nfe::TModeloListaNFe* modelo = nullptr;
    QWidget* acoes = nullptr; // the current row's "Ações" buttons, laid over its cell
    QLabel* aguarde = nullptr;
    QPushButton* incluir = nullptr;
    // By nfe::BotaoNFe.
    std::array<QPushButton*, nfe::kBotoesNFe> botoes{};

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void MontaJanela();
    void FormShow();
    void CarregaPeriodo();
    void Carrega(const QString& condicao, const tulvar::db::Params& p);
    void LinhaMudou();
    void AcoesPendentes();
    void Executa(nfe::BotaoNFe b);
    void MontaAcoes();
    void PosicionaAcoes();
    bool AcaoInstalada(int botao) const;
    void AcionaAcao(int linha, int botao);
    void EditaAcoes(int linha);
    QPushButton* PrimeiraAcao() const; // the current row's first enabled "Ações" button
    void FocaAcoes(Qt::FocusReason motivo);
    nfe::TContextoGerenciadorNFe Contexto();

    tulvar::db::Connection& c_;
    TAmbienteGerenciadorNFe a_;
    bool mostrada_ = false;
    bool carregando_ = false;
    int linhaAcoes_ = -1; // the row whose "Ações" cell is in edit mode
    std::array<QPushButton*, 4> botoesAcoes_{};
    int linhaAtual_ = -1;
};

// The list's statement for a condition on `nota1` (the period, a number, a client), with the store
// filter's `:wLoja` when the selector is visible: the shown and state columns, never the documents.
QString SqlListaNFe(const QString& condicao, bool filtroLoja);

extern TFrmGerenciarNFE* FrmGerenciarNFE;
