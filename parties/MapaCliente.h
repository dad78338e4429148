#pragma once

#include <QString>
#include <QUrl>

// The customer's address as the map page beside the program reads it.

// The street box: the street, a comma and the number.
QString RuaMapa(const QString& endereco, const QString& numero);

// "GoogleMaps.html?Address=" followed by the city, then a comma and the state, then a comma and
// the street, each only when not empty; every blank of the whole text becomes "%" (our page's
// stand-in for a blank).
QString TextoEnderecoMapa(const QString& cidade, const QString& uf, const QString& rua);

// The page in the program's folder with the text's address as the query value `Address`,
// percent-encoded so that a "&", "#" or "%" of an address cannot change the page opened.
QUrl UrlMapa(const QString& pastaPrograma, const QString& texto);

// The map needs the state and the city of the customer ("É Necessario Selecionar Um Estado").
bool EnderecoMapaCompleto(const QString& uf, const QString& cidade);
