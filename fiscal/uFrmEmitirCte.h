#pragma once

#include "fiscal/RegistroCte.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/Certificado.h"
#include "shell/ParametrosEstacao.h"

#include <QString>
#include <QTimeZone>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QPushButton;
class QTabWidget;
class TPaginaCte;
class TPaginaGeralCte;
class TPaginaEnvolvidosCte;
class TPaginaValoresCte;
class TPaginaInformacoesCte;

// What the editor takes from the main window.
struct TContextoEditorCte {
    int estacao = 1;
    int loja = 1; // the selector's store (1 while it is hidden)
    // Where the installation keeps its table of CT-e QR code addresses.
    QString pastaInstalacao;
    // The store's A1; empty: the certificate of the settings row.
    std::function<tulvar::fiscal::CertificadoA1()> certificado;
    QTimeZone fuso = QTimeZone::systemTimeZone();
};

// "Emissão de CTe (Conhecimento de Transporte Eletrônico)": the screen in which a CT-e is typed,
// saved and generated. The manager opens it, empty for a new CT-e or on one of its list.
class TFrmEmitirCte : public QWidget {
    Q_OBJECT
public:
    TFrmEmitirCte(tulvar::db::Connection& c, TContextoEditorCte contexto, QWidget* parent = nullptr);
    ~TFrmEmitirCte() override;

    // The CT-e edited: the manager sets its query text (cte::kConsultaNovoCte or cte::kConsultaCte)
    // and opens it, then calls CarregaDadosCte and the three reloads.
    cte::TRegistroCte Cte;
    // The station's and store's row of parametros_nota, read again for each generation.
    TParametros parametros;

    // The CT-e's columns shown, and the six lists set to their stored positions (an empty
    // column leaves its list as it is).
    void CarregaDadosCte();
    // The six lists' positions and the chosen cities' names copied into the row, with what was
    // typed.
    void GravarDadosCte();
    void AtualizaReferenciadas();
    void AtualizaUnidades();
    void AtualizaComponentes();
    // The manager's opening: the CT-e `numero` (none: a new one to start with "Novo CTe") shown
    // read-only; "Alterar" enabled unless it was authorised.
    void AbreCte(std::optional<qint64> numero);

    bool Edicao() const { return edicao_; }
    // Called after the CT-e was stored (a generation, or a closing in the middle of an edit).
    std::function<void()> CteGravado;
    tulvar::db::Connection& Conexao() const { return c_; }

    // Handlers by their names.
    void incluirClick();
    void alterarClick();
    void salvarClick();

    // The controls, by their names.
    QPushButton* incluir = nullptr;
    QPushButton* alterar = nullptr;
    QPushButton* salvar = nullptr;
    QTabWidget* paginas = nullptr;
    TPaginaGeralCte* PaginaGeral = nullptr;
    TPaginaEnvolvidosCte* PaginaEnvolvidos = nullptr;
    TPaginaValoresCte* PaginaValores = nullptr;
    TPaginaInformacoesCte* PaginaInformacoes = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void MontaJanela();
    void DefineEdicao(bool edicao);
    void FocoNaBarra();
    // The checks before the generation; false when one failed (its page shown, its control
    // focused).
    bool Valida();
    void Gera();
    void FormClose();

    tulvar::db::Connection& c_;
    TContextoEditorCte contexto_;
    std::vector<std::unique_ptr<TPaginaCte>> paginas_;
    bool edicao_ = false;
};

// The editor's one instance, held by the registry.
extern TFrmEmitirCte* FrmEmitirCte;
