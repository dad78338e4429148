#pragma once

#include "platform/db/Connection.h"
#include "shell/LinhaParametros.h"
#include "shell/VinculoParametros.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QComboBox;
class QPushButton;
class QTabWidget;

// The models of SAT device library the SAT page offers after an Include.
const QStringList& ModelosSATPDV();

// "Configurações PDV": the point-of-sale, SAT and scale-label settings of each cash register, one
// row per station in each of three tables. A station is chosen, included, altered or deleted;
// the settings pages can be changed only while including or altering.
class TFrmParametrosPDV : public QWidget {
    Q_OBJECT
public:
    explicit TFrmParametrosPDV(tulvar::db::Connection& conexao, QWidget* parent = nullptr);
    ~TFrmParametrosPDV() override;

    TLinhaParametros ParametrosPDV{QStringLiteral("parametros_pdv")};
    TLinhaParametros ParametrosSAT{QStringLiteral("parametros_sat_pdv")};
    TLinhaParametros ParametrosBalanca{QStringLiteral("parametros_balanca_pdv")};
    QList<TLinhaParametros*> Linhas() { return {&ParametrosPDV, &ParametrosSAT, &ParametrosBalanca}; }
    TVinculosParametros Vinculos;

    QComboBox* cbCaixa = nullptr;
    QPushButton* incluir = nullptr;
    QPushButton* excluir = nullptr;
    QPushButton* alterar = nullptr;
    QPushButton* salvar = nullptr;
    QPushButton* abandonar = nullptr;
    QTabWidget* Paginas = nullptr;
    // The pages' contents: enabled only while including or altering.
    QList<QWidget*> Painel;

    // The workstation's printer names (the installed printers unless a test says otherwise).
    std::function<QStringList()> ListaImpressoras;
    // The picture file chooser of "Plano de Fundo"; the chosen file or empty.
    std::function<QString(QWidget* pai)> EscolheImagem;

    // A control of the pages by its name (the column it shows, as a rule).
    QWidget* Controle(const QString& nome) const;
    // The station whose rows are shown (0: none).
    int estacaoCarregada() const { return carregada_; }
    bool editando() const;

    void cbCaixaChange(const QString& texto);
    void incluirClick();
    void alterarClick();
    void excluirClick();
    void salvarClick();
    void abandonarClick();
    void PlanoFundoClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MontaPDV(QWidget* pagina);
    void MontaSAT(QWidget* pagina);
    void MontaBalanca(QWidget* pagina);
    void FormShow();
    void CarregaCaixas();
    void CarregaParcelas();
    void AbreLinhas(int estacao);
    void FechaLinhas();
    void HabilitaBotoes();

    tulvar::db::Connection& conexao_;
    int carregada_ = 0;
    bool exibido_ = false;
};

// The one instance of the screen.
extern TFrmParametrosPDV* FrmParametrosPDV;
