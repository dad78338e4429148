#pragma once

#include "platform/db/Connection.h"
#include "shell/LinhaParametros.h"
#include "shell/VinculoParametros.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TFrmMenu;
class TPesquisaDados;

// The receipt-printer kinds of the sale, and the shorter list of consignments, quotes and service
// orders; the chosen text is stored and its first two characters are the printer code.
const QStringList& ImpressorasReciboVenda();
const QStringList& ImpressorasRecibo();
// The ports of the receipt printers of consignments, quotes and service orders, stored as shown.
const QStringList& PortasImpressora();
// The font sizes of the sale receipt: the box shows these, the row keeps the first two characters.
const QStringList& TamanhosFonteRecibo();

// The station's settings of sales, consignments, quotes, service orders, cards, credit-bureau
// queries, SMS, boletos, the scale's barcodes and general movement: one row of each of ten tables,
// edited in memory and posted on Confirmar (or Esc); Cancelar drops every change.
class TFrmParametrosMovimentacao : public QWidget {
    Q_OBJECT
public:
    TFrmParametrosMovimentacao(tulvar::db::Connection& conexao, int estacao, QWidget* parent = nullptr);
    ~TFrmParametrosMovimentacao() override;

    TLinhaParametros ParametrosGeraisMovimento{QStringLiteral("parametros_gerais_movimento")};
    TLinhaParametros ParametrosVenda{QStringLiteral("parametros_venda")};
    TLinhaParametros ParametrosCondicional{QStringLiteral("parametros_condicional")};
    TLinhaParametros ParametrosOrcamentos{QStringLiteral("parametros_orcamento")};
    TLinhaParametros ParametrosOs{QStringLiteral("parametros_os")};
    TLinhaParametros ParametrosCartao{QStringLiteral("parametros_cartao")};
    TLinhaParametros ParametrosSPC{QStringLiteral("parametros_spc")};
    TLinhaParametros parametrosSMS{QStringLiteral("parametros_sms")};
    TLinhaParametros ParametrosBoleto{QStringLiteral("parametros_boleto")};
    TLinhaParametros ParametrosBalanca{QStringLiteral("parametros_balanca")};
    // The ten rows in the order they are read and posted.
    QList<TLinhaParametros*> Linhas();

    QTabWidget* Paginas = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;
    TVinculosParametros Vinculos;

    // The workstation's printer names (the installed printers unless a test says otherwise).
    std::function<QStringList()> ListaImpressoras;
    // The folder chooser of the bank-files folder; returns the chosen folder or empty.
    std::function<QString(QWidget*, const QString& inicial)> EscolhePasta;
    // Called after a successful save with the sale row's `incluir_mecanico`.
    std::function<void(const QString& incluirMecanico)> AoGravar;

    // A tab page's control by its component name.
    QWidget* Controle(const QString& pagina, const QString& nome) const;

    void ConfirmarClick();
    void CancelarClick();
    // Posts the ten rows; false (the error shown, the window left open) when one fails.
    bool Grava();

    // Control handlers.
    void iniciar_codigo_vendedorPropertiesChange();
    void iniciar_codigo_clientePropertiesChange();
    void segunda_via_pedidoPropertiesChange();
    void ckTrabalharServicosClick();
    void desconto_em_reaisPropertiesChange();
    void codigo_vendedorPropertiesButtonClick();
    void codigo_clientePropertiesButtonClick();
    void path_bancosPropertiesButtonClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormCreate();
    void FormShow();
    void MontaGeral(QWidget* pagina);
    void MontaVenda(QWidget* pagina);
    void MontaCondicional(QWidget* pagina);
    void MontaOrcamentos(QWidget* pagina);
    void MontaOs(QWidget* pagina);
    void MontaCartao(QWidget* pagina);
    void MontaSPC(QWidget* pagina);
    void MontaSMS(QWidget* pagina);
    void MontaBoleto(QWidget* pagina);
    void MontaBalanca(QWidget* pagina);
    // Checks a typed salesperson or customer code; false when it was refused.
    bool ConfereCodigo(QLineEdit* caixa, const QString& sql);
    void Alterado(QWidget* controle);

    tulvar::db::Connection& conexao_;
    int estacao_;
    QStringList parcelas_;
    bool exibido_ = false;
};

// The one instance of the screen.
extern TFrmParametrosMovimentacao* FrmParametrosMovimentacao;

// The screen of the menu item "Parâmetros Movimentação", on the main window's connection and
// station; saving refreshes the main window's sale, boleto and general settings and its mechanic
// items. The screen's registry shows it (maximised, as a child of the main window).
TFrmParametrosMovimentacao* CriaParametrosMovimentacao(TFrmMenu& menu);
