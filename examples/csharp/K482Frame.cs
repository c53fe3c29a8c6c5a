// K482Frame.cs: k482-frame as a C# tool on K482x.cs. Build it with the binding:
//   mcs -out:K482Frame.exe K482Frame.cs K482x.cs     (Mono; run with mono K482Frame.exe)
// or in a .NET project holding both files. Put k482x.dll (Windows) or libk482x.so
// (Linux) beside the program.
//
// The host writes the selected entities to JWC_TEMP.TXT in the tool's folder, starts
// the tool and, when it ends, applies the command lines it finds in that file. The tool
// draws a rectangle around the selected entities and writes their number at its lower
// left corner, on the layer group and layer the user is drawing on; the answer is the
// same, byte for byte, as the C++ k482-frame's.
//
// `K482Frame --version` prints the version of k482 the library was built from.

using System;
using System.Globalization;
using System.IO;
using K482;

static class K482Frame
{
    // The smallest rectangle around the points given.
    sealed class Extent
    {
        public double X1 = double.PositiveInfinity, Y1 = double.PositiveInfinity;
        public double X2 = double.NegativeInfinity, Y2 = double.NegativeInfinity;

        public void Add(double x, double y)
        {
            if (x < X1) X1 = x;
            if (y < Y1) Y1 = y;
            if (x > X2) X2 = x;
            if (y > Y2) Y2 = y;
        }

        // Circles, arcs and arc solids count with their whole circle.
        public void AddCircle(double cx, double cy, double r)
        {
            Add(cx - r, cy - r);
            Add(cx + r, cy + r);
        }
    }

    // The points of every record of a kind: fields of its record type T named in
    // pairs of x and y. The records are read where the library keeps them.
    static void AddPoints<T>(Extent e, Drawing drw, Kind kind, params string[] xy) where T : struct
    {
        RecordView<T> records = drw.View<T>(kind);
        var offsets = new int[xy.Length];
        for (int k = 0; k < xy.Length; ++k) offsets[k] = RecordView<T>.Offset(xy[k]);
        for (int i = 0; i < records.Count; ++i)
        {
            for (int k = 0; k < offsets.Length; k += 2)
                e.Add(records.Double(i, offsets[k]), records.Double(i, offsets[k + 1]));
        }
    }

    // Circles, arcs and arc solids: their fields Cx, Cy and Cr.
    static void AddCircles<T>(Extent e, Drawing drw, Kind kind) where T : struct
    {
        RecordView<T> records = drw.View<T>(kind);
        int cx = RecordView<T>.Offset("Cx"), cy = RecordView<T>.Offset("Cy"), cr = RecordView<T>.Offset("Cr");
        for (int i = 0; i < records.Count; ++i)
            e.AddCircle(records.Double(i, cx), records.Double(i, cy), records.Double(i, cr));
    }

    // Every stored coordinate of every entity: end points and corners, the point of a
    // text, block, point or mark, the centre and radius of anything round.
    static Extent SelectedExtent(Drawing drw)
    {
        var e = new Extent();
        AddPoints<Line>(e, drw, Kind.Line, "X1", "Y1", "X2", "Y2");
        AddCircles<Circle>(e, drw, Kind.Circle);
        AddCircles<Arc>(e, drw, Kind.Arc);
        AddPoints<Text>(e, drw, Kind.Text, "X1", "Y1");
        AddPoints<Point>(e, drw, Kind.Point, "Px", "Py");
        AddPoints<Mark>(e, drw, Kind.Mark, "Px", "Py");
        AddPoints<Dim>(e, drw, Kind.Dim, "Lin.X1", "Lin.Y1", "Lin.X2", "Lin.Y2", "Txt.X1", "Txt.Y1");
        AddPoints<Block>(e, drw, Kind.Block, "Px", "Py");
        AddPoints<Solid2>(e, drw, Kind.Solid2, "X1", "Y1", "X2", "Y2");
        AddPoints<Solid3>(e, drw, Kind.Solid3, "X1", "Y1", "X2", "Y2", "X3", "Y3");
        AddPoints<Solid4>(e, drw, Kind.Solid4, "X1", "Y1", "X2", "Y2", "X3", "Y3", "X4", "Y4");
        AddCircles<SolidC>(e, drw, Kind.SolidC);
        AddCircles<SolidC>(e, drw, Kind.SolidE);
        AddCircles<SolidD>(e, drw, Kind.SolidO);
        AddCircles<SolidD>(e, drw, Kind.SolidG);
        return e;
    }

    // A failure: one line on standard error and status 1.
    static int Fail(string what)
    {
        Console.Error.Write("k482-frame: " + what + "\n");
        return 1;
    }

    static int Main(string[] args)
    {
        if (args.Length > 0 && args[0] == "--version")
        {
            Console.Out.Write("k482-frame " + K482x.Version() + "\n");
            return 0;
        }
        string file = Path.Combine(AppDomain.CurrentDomain.BaseDirectory, "JWC_TEMP.TXT");
        using (var drw = new Drawing())
        {
            try
            {
                drw.Read(file);
            }
            catch (K482xException e)
            {
                return Fail(e.Status == Status.ErrNoMemory ? "out of memory" : "cannot read JWC_TEMP.TXT");
            }
            drw.SInit();  // the commands start from a known state, whatever the file set
            int count = drw.Count();
            if (count > 0)
            {
                Extent e = SelectedExtent(drw);
                Current current = drw.Current;
                drw.SLGrp(current.LGrp);  // draw where the user is drawing
                drw.SLay(current.Lay);
                drw.SPLineReset();  // one polyline of four sides
                drw.SPLineSet(e.X1, e.Y1, e.X2, e.Y1);
                drw.SPLineSet(e.X2, e.Y1, e.X2, e.Y2);
                drw.SPLineSet(e.X2, e.Y2, e.X1, e.Y2);
                drw.SPLineSet(e.X1, e.Y2, e.X1, e.Y1);
                drw.SPLine();
                drw.SText(0, e.X1, e.Y1, 1, 0, "要素数 " + count.ToString(CultureInfo.InvariantCulture));
            }
            // Without commands the file says "hq": nothing to change.
            try
            {
                drw.Save(file);
            }
            catch (K482xException e)
            {
                return Fail(e.Status == Status.ErrNoMemory ? "out of memory" : "cannot write JWC_TEMP.TXT");
            }
        }
        return 0;
    }
}
