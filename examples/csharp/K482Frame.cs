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

    // Every stored coordinate of every entity: end points and corners, the point of a
    // text, block, point or mark, the centre and radius of anything round. Each kind's
    // records come in one call.
    static Extent SelectedExtent(Drawing drw)
    {
        var e = new Extent();
        foreach (Line l in drw.Lines()) { e.Add(l.X1, l.Y1); e.Add(l.X2, l.Y2); }
        foreach (Circle c in drw.Circles()) e.AddCircle(c.Cx, c.Cy, c.Cr);
        foreach (Arc a in drw.Arcs()) e.AddCircle(a.Cx, a.Cy, a.Cr);
        foreach (Text t in drw.Texts()) e.Add(t.X1, t.Y1);
        foreach (Point p in drw.Points()) e.Add(p.Px, p.Py);
        foreach (Mark m in drw.Marks()) e.Add(m.Px, m.Py);
        foreach (Dim d in drw.Dims())
        {
            e.Add(d.Lin.X1, d.Lin.Y1);
            e.Add(d.Lin.X2, d.Lin.Y2);
            e.Add(d.Txt.X1, d.Txt.Y1);
        }
        foreach (Block b in drw.Blocks()) e.Add(b.Px, b.Py);
        foreach (Solid2 s in drw.Solids2()) { e.Add(s.X1, s.Y1); e.Add(s.X2, s.Y2); }
        foreach (Solid3 s in drw.Solids3()) { e.Add(s.X1, s.Y1); e.Add(s.X2, s.Y2); e.Add(s.X3, s.Y3); }
        foreach (Solid4 s in drw.Solids4())
        {
            e.Add(s.X1, s.Y1);
            e.Add(s.X2, s.Y2);
            e.Add(s.X3, s.Y3);
            e.Add(s.X4, s.Y4);
        }
        foreach (SolidC s in drw.SolidsC()) e.AddCircle(s.Cx, s.Cy, s.Cr);
        foreach (SolidC s in drw.SolidsE()) e.AddCircle(s.Cx, s.Cy, s.Cr);
        foreach (SolidD s in drw.SolidsO()) e.AddCircle(s.Cx, s.Cy, s.Cr);
        foreach (SolidD s in drw.SolidsG()) e.AddCircle(s.Cx, s.Cy, s.Cr);
        return e;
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
            catch (K482xException)
            {
                return 1;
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
            catch (K482xException)
            {
                return 1;
            }
        }
        return 0;
    }
}
