#pragma once

#include "platform/core/Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;
class TFrmEntradaProdutos;
namespace tulvar::db {
class Connection;
}

// What the purchase entry screen hands to work built elsewhere. Each is installed by the work
// that builds it; until then the button that calls it does nothing.
struct TOperacoesEntrada {
    std::function<void(TFrmEntradaProdutos&)> Produtos;    // "[F9] - Produtos": the item grid
    std::function<void(TFrmEntradaProdutos&)> Pagamentos;  // "[Alt + P] - Pagtos": the payment dialog
    std::function<void(TFrmEntradaProdutos&)> Lancar;      // "Lançar" and Ctrl+L: the posting
    std::function<void(TFrmEntradaProdutos&)> Estornar;    // "Estornar" and Ctrl+E: the reversal
    std::function<void(TFrmEntradaProdutos&)> ImportarXml; // "Importar XML ": a file chosen and read
    // The import of a file already saved (the portal screen's `ArquivoGerado`).
    std::function<void(TFrmEntradaProdutos&, const QString& arquivo)> ImportarArquivoXml;
    // The model-55 DANFE of a stored NF-e XML, in the preview.
    std::function<void(TFrmEntradaProdutos&, const QByteArray& xml)> ImprimeDanfe;
};
TOperacoesEntrada& OperacoesEntrada();

// The screens of the documents addressed to the company, which their subsystem installs. While
// none is installed the entry screen's "Importar Chave" and "Manifestação Dest." stay disabled.
class TTelasDestinatario {
public:
    virtual ~TTelasDestinatario() = default;
    // The portal consultation screen (`TFrmImportarNFeSefaz`), modal, its caption followed by
    // `sufixo`; the path of the XML it saved (`ArquivoGerado`), empty for none.
    virtual QString ImportarNFeSefaz(QWidget* pai, const QString& sufixo) = 0;
    // The recipient manifestation screen (`TFrmManifestoDestinatario`), opened or brought forward,
    // not modal.
    virtual void ManifestoDestinatario(QWidget* pai) = 0;
    // Whether each is there (its button is enabled only then).
    virtual bool TemImportarNFeSefaz() const { return true; }
    virtual bool TemManifestoDestinatario() const { return true; }
};
void InstalaTelasDestinatario(std::shared_ptr<TTelasDestinatario> telas);
TTelasDestinatario* TelasDestinatario();

// The entry item the item grid hands to the lot, grade, conversion and promotion dialogs: the
// stored row that is current in the grid, read just before the dialog opens.
struct TItemDialogoEntrada {
    qint64 numero = 0;         // the entry (`entrad2.numero`, the key of its lot and grade rows)
    qint64 pk = 0;             // the item row (`entrad2.pk`)
    qint64 codigo_produto = 0; // 0 when the row has no product yet
    QString nome_produto;
    QString un;
    bool somenteLeitura = false; // a posted entry: the dialog only shows
    tulvar::Decimal qtd, custo_un, custo_total;
    std::optional<QDate> data_inicio_promocao, data_fim_promocao;
    std::optional<tulvar::Decimal> preco_promocao;
};

// The conversion dialog's answer when it was not left with Cancelar: the converted quantity and
// unit cost (4 decimals). The grid stores them and `custo_total` ← qtd × custo_un (2 decimals).
struct TConversaoEntrada {
    tulvar::Decimal qtd, custo_un;
};

// The promotion dialog's answer: the three values the item keeps (all empty after Cancelar).
struct TPromocaoEntrada {
    std::optional<QDate> data_inicio_promocao, data_fim_promocao;
    std::optional<tulvar::Decimal> preco_promocao;
};

// The item dialogs, installed by the work that builds them. Each runs modally over `pai` and
// commits its own statements on `c`. The grid opens none while the entry has no items ("Nenhum
// produto selecionado, impossivel continuar!"); with items but no dialog installed it does nothing.
struct TDialogosItemEntrada {
    // Write the item's `entrad_lote` / `entrad_grade` rows; the grid sums them afterwards.
    std::function<void(QWidget* pai, tulvar::db::Connection& c, const TItemDialogoEntrada& item)> Lote;
    std::function<void(QWidget* pai, tulvar::db::Connection& c, const TItemDialogoEntrada& item)> Grade;
    // Reads the product's saved conversions itself and may save a new one; stores nothing in
    // `entrad2`. Nothing for Cancelar (the grid then changes nothing).
    std::function<std::optional<TConversaoEntrada>(QWidget* pai, tulvar::db::Connection& c,
                                                   const TItemDialogoEntrada& item)>
        Conversao;
    // Stores nothing; the grid writes the answer into the item row.
    std::function<TPromocaoEntrada(QWidget* pai, tulvar::db::Connection& c, const TItemDialogoEntrada& item)>
        Promocao;
};
TDialogosItemEntrada& DialogosItemEntrada();
