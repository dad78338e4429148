#pragma once

#include "platform/db/Connection.h"
#include "shell/LinhaParametros.h"
#include "shell/MontadorParametros.h"
#include "shell/VinculoParametros.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QPushButton;
class QTabWidget;
class TFrmMenu;

// "Configurações GERAIS": the fiscal settings row of this station and the selected store
// (parametros_nota), edited in memory in fifteen tabs and saved on "&Confirmar"; "C&ancelar", Esc
// and closing drop the edits.
class TFrmParametrosNFE : public QWidget {
    Q_OBJECT
public:
    // `loja`: the store of the main window's selector when it is shown; none takes the station's
    // first row.
    TFrmParametrosNFE(tulvar::db::Connection& conexao, int estacao, std::optional<int> loja,
                      QWidget* parent = nullptr);
    ~TFrmParametrosNFE() override;

    // The edited row, bound to every control.
    TLinhaParametros ParametrosNFE{QStringLiteral("parametros_nota"), QStringLiteral("estacao"),
                                   QStringLiteral("loja")};
    TVinculosParametros Vinculos;

    QTabWidget* Abas = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;

    tulvar::db::Connection& conexao() const { return conexao_; }
    int estacao() const { return estacao_; }
    std::optional<int> loja() const { return loja_; }
    // The builder that makes and binds further controls on the row.
    TMontadorParametros Montador() { return TMontadorParametros{Vinculos, ParametrosNFE}; }
    // The main window, when the screen was opened from it.
    TFrmMenu* Menu() const { return menu_; }
    void DefineMenu(TFrmMenu* menu) { menu_ = menu; }
    // The tab page of that name ("Geral", "Certificado", ..., "LoginAutomatico"), inside the
    // tab's scroll area, and the tab's index.
    QWidget* Pagina(const QString& nome) const;
    int IndiceAba(const QString& nome) const;

    // The choosers, replaceable by tests. A folder: the title and the folder it starts in; a file:
    // the title, the start folder and the filter ("Texto (*.x)|*.x" form). Empty: given up.
    std::function<QString(QWidget* pai, const QString& titulo, const QString& inicial)> EscolhePasta;
    std::function<QString(QWidget* pai, const QString& titulo, const QString& inicial, const QString& filtro)>
        EscolheArquivo;
    // The printer names of the three printer lists (the program's printers unless a test says
    // otherwise).
    std::function<QStringList()> ListaImpressoras;
    // The folder of the certificate store and the program's folder (tests give temporary ones).
    QString PastaCertificados;
    QString PastaPrograma;

    // Runs `passo` each time the row is loaded into the controls (a switch's dependent group, the
    // picture, the tax number's mask).
    void AoCarregar(std::function<void()> passo) { aoCarregar_.push_back(std::move(passo)); }
    // Shows the row again in every control, and runs the load steps.
    void MostraLinha();
    // The row being edited is a further store's ("&Empresas"): "&Confirmar" gives it the next
    // store number under the stores' lock.
    bool NovaLoja = false;

    void ConfirmarClick();
    void CancelarClick();

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Monta();
    void FormShow();
    void RecusaEmpresa(const QString& mensagem);

    tulvar::db::Connection& conexao_;
    int estacao_;
    std::optional<int> loja_;
    TFrmMenu* menu_ = nullptr;
    bool exibido_ = false;
    std::vector<std::function<void()>> aoCarregar_;
};

// The one instance of the screen.
extern TFrmParametrosNFE* FrmParametrosNFE;

// The screen of the menu item "Parâmetros Gerais", on the main window's connection, station and
// selected store; saving refreshes the main window's ParametrosNFE.
TFrmParametrosNFE* CriaParametrosNFE(TFrmMenu& menu);
