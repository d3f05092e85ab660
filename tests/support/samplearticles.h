#pragma once

#include <QString>

// A small article catalogue: codes and descriptions that exercise case,
// accents, quotes, LIKE wildcards and nulls; article 5 is deleted. By
// description the live ones come as 4, 6, 3, 1, 2, 7.
inline QString sampleArticlesSql()
{
    return QStringLiteral(
        "INSERT INTO Articulos (idArticulo, codigo, descripcion, stockActual, stockMinimo, costo, fechaCosto,"
        " notas, bvisible, preciopublico) VALUES"
        " (1, 'FIL-100', 'Filtro de aceite', 1, 2, 5.5, '2024-01-31', 'Marca Wega', 1, 9.75),"
        " (2, 'fil_200', 'Pastilla de freno', 10, 0, 20, NULL, NULL, 1, 35),"
        " (3, 'BUJ-1', 'Bujía NGK', 0, 0, 3, NULL, NULL, 1, 6),"
        " (4, NULL, NULL, 0, 0, 0, NULL, NULL, 1, 0),"
        " (5, 'FIL-300', 'Filtro de aire', 4, 0, 7, NULL, NULL, 0, 12),"
        " (6, 'O''BRIEN', '50% descuento', 0, 0, 0, NULL, NULL, 1, 0),"
        " (7, 'X'' OR 1=1 --', 'Ñandú importado', 0, 0, 0, NULL, NULL, 1, 0);");
}
